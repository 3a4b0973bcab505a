// The X image behind a section: shared memory when the server takes it, else a plain image
// that XPutImage sends through the connection.
#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "failure_record.h"
#include "gdi_records.h"
#include "x11_errors.h"

namespace {

constexpr int SectionDepth = 24;

// Frees a shared image made by XShmCreateImage; the segment is not Xlib's to free.
void FreeShmImage(HGDIOBJ__* section) {
  section->Image->data = nullptr;
  XDestroyImage(section->Image);
  section->Image = nullptr;
}

// False with *why set when the server has no MIT-SHM or will not attach our segment.
bool MakeShmImage(HGDIOBJ__* section, const char** why) {
  GdiConnection* connection = section->Connection;
  if (!connection->MitShmUsable) {
    *why = "the X server offers no MIT-SHM or is not on this machine";
    return false;
  }
  if (!connection->ServerIsLsbFirst) {
    // The server reads a shared image in its own byte order; only XPutImage converts.
    *why = "the X server's byte order is not ours";
    return false;
  }
  section->Image =
      XShmCreateImage(connection->XDisplay, connection->WindowVisual, SectionDepth, ZPixmap,
                      nullptr, &section->Shm, section->Width, section->Height);
  if (section->Image == nullptr) {
    *why = "XShmCreateImage failed";
    return false;
  }
  size_t bytes = static_cast<size_t>(section->Image->bytes_per_line) * section->Height;
  section->Shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (section->Shm.shmid < 0) {
    *why = std::strerror(errno);
    FreeShmImage(section);
    return false;
  }
  void* address = shmat(section->Shm.shmid, nullptr, 0);
  if (reinterpret_cast<intptr_t>(address) == -1) {  // shmat's failure value
    *why = std::strerror(errno);
    shmctl(section->Shm.shmid, IPC_RMID, nullptr);
    FreeShmImage(section);
    return false;
  }
  section->Shm.shmaddr = section->Image->data = static_cast<char*>(address);
  section->Shm.readOnly = False;
  // A remote or restricted server refuses the attach with an X error, which the sync brings in.
  BeginXErrorTrap(connection->XDisplay);
  XShmAttach(connection->XDisplay, &section->Shm);
  bool attached = EndXErrorTrap(connection->XDisplay) == Success;
  // Marked for removal now, so the segment goes away with the last detach even after a crash.
  shmctl(section->Shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    *why = "the X server refused to attach the shared memory segment";
    shmdt(section->Shm.shmaddr);
    FreeShmImage(section);
    return false;
  }
  section->UsesShm = true;
  return true;
}

bool MakePlainImage(HGDIOBJ__* section) {
  GdiConnection* connection = section->Connection;
  size_t bytes = static_cast<size_t>(section->Width) * section->Height * sizeof(uint32_t);
  // malloc'd, as XDestroyImage frees it with free().
  char* data = static_cast<char*>(std::calloc(bytes, 1));
  if (data == nullptr) return false;
  section->Image =
      XCreateImage(connection->XDisplay, connection->WindowVisual, SectionDepth, ZPixmap, 0, data,
                   section->Width, section->Height, 32, section->Width * 4);
  if (section->Image == nullptr) {
    std::free(data);
    return false;
  }
  // Our bytes are B, G, R, top byte; Xlib swaps them on the way to a big-endian server.
  // NOLINTNEXTLINE(clang-analyzer-unix.Malloc): the image owns the data, XDestroyImage frees it.
  section->Image->byte_order = LSBFirst;
  XInitImage(section->Image);
  return true;
}

}  // namespace

bool MakeSectionImage(HGDIOBJ__* section) {
  const char* why = nullptr;
  if (MakeShmImage(section, &why)) {
    // Rows must follow each other with no gap, as the caller indexes them.
    if (section->Image->bytes_per_line == section->Width * 4) return true;
    DestroySectionImage(section);
    why = "the shared image pads its rows";
  }
  // Slower, but the picture is the same: a warning, not a failure.
  WarnOnce(std::string("no shared memory with the X server (") + why +
           "); the window's pixels are copied through the connection instead");
  if (MakePlainImage(section)) return true;
  RecordGdiFailure("CreateDIBSection", "cannot make a %d x %d image", section->Width,
                   section->Height);
  return false;
}

void DestroySectionImage(HGDIOBJ__* section) {
  ForgetTransfer(section);
  if (section->UsesShm) {
    // The server must have let go of the segment before it leaves our address space.
    XShmDetach(section->Connection->XDisplay, &section->Shm);
    XSync(section->Connection->XDisplay, False);
    shmdt(section->Shm.shmaddr);
    FreeShmImage(section);
    section->UsesShm = false;
    return;
  }
  XDestroyImage(section->Image);
  section->Image = nullptr;
}
