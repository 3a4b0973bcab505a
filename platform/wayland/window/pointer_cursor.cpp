/*
 * Prepares one surface holding the theme's arrow and sets it as the pointer's image on request.
 * LoadPointerCursor needs the compositor and shm globals bound; when it finds no arrow, Surface
 * stays null and ShowPointerCursor does nothing.
 */
#include "pointer_cursor.h"

#include <wayland-cursor.h>

#include <cstdlib>

namespace {

constexpr int DefaultCursorSize = 24;

// Unset, zero, negative or non-numeric sizes give 24; "48" gives 48.
int CursorSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  int value = size != nullptr ? std::atoi(size) : 0;
  return value > 0 ? value : DefaultCursorSize;
}

}  // namespace

void LoadPointerCursor(WaylandConnection* connection) {
  PointerCursor& cursor = connection->Cursor;
  cursor.Theme =
      wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), CursorSize(), connection->Globals.Shm);
  // Without a theme the other fields stay null, which the other two functions accept.
  if (cursor.Theme == nullptr) return;
  wl_cursor* arrow = wl_cursor_theme_get_cursor(cursor.Theme, "left_ptr");
  if (arrow == nullptr) arrow = wl_cursor_theme_get_cursor(cursor.Theme, "default");
  if (arrow == nullptr || arrow->image_count == 0) return;
  // Takes the first image only, so an animated cursor stands still.
  cursor.Image = arrow->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(cursor.Image);
  if (buffer == nullptr) return;
  cursor.Surface = wl_compositor_create_surface(connection->Globals.Compositor);
  wl_surface_attach(cursor.Surface, buffer, 0, 0);
  wl_surface_damage_buffer(cursor.Surface, 0, 0, static_cast<int32_t>(cursor.Image->width),
                           static_cast<int32_t>(cursor.Image->height));
  wl_surface_commit(cursor.Surface);
}

// A surface is made only after Image is set, so testing Surface covers both.
void ShowPointerCursor(WaylandConnection* connection, uint32_t serial) {
  const PointerCursor& cursor = connection->Cursor;
  if (cursor.Surface == nullptr || connection->Pointer == nullptr) return;
  wl_pointer_set_cursor(connection->Pointer, serial, cursor.Surface,
                        static_cast<int32_t>(cursor.Image->hotspot_x),
                        static_cast<int32_t>(cursor.Image->hotspot_y));
}

void ReleasePointerCursor(WaylandConnection* connection) {
  PointerCursor& cursor = connection->Cursor;
  // Goes before the theme, whose buffer it shows.
  if (cursor.Surface != nullptr) wl_surface_destroy(cursor.Surface);
  // The theme owns the images and their buffers.
  if (cursor.Theme != nullptr) wl_cursor_theme_destroy(cursor.Theme);
  cursor = {};
}
