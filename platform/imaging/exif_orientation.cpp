#include "exif_orientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// The orientation entry of the first image's directory, as a number; 0 when unusable.
uint16_t OrientationEntry(ExifData* data) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->size < 2 || entry->data == nullptr) {
    return 0;
  }
  return exif_get_short(entry->data, exif_data_get_byte_order(data));
}

}  // namespace

uint16_t ReadExifOrientation(const uint8_t* bytes, size_t size) {
  if (size > std::numeric_limits<unsigned int>::max() - 6) return 1;
  // PNG's eXIf chunk and some WebP files carry the TIFF structure alone; libexif finds a block
  // only after its "Exif\0\0" name.
  if (size >= 4 && (std::memcmp(bytes, "II*\0", 4) == 0 || std::memcmp(bytes, "MM\0*", 4) == 0)) {
    std::vector<uint8_t> named(size + 6);
    std::memcpy(named.data(), "Exif\0\0", 6);
    std::memcpy(named.data() + 6, bytes, size);
    return ReadExifOrientation(named.data(), named.size());
  }
  ExifData* data = exif_data_new();
  if (data == nullptr) return 1;
  // Read as stored: following the standard would add the entries it requires, an orientation
  // among them, and maker notes are of no use here.
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(data, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(data, bytes, static_cast<unsigned int>(size));
  const uint16_t orientation = OrientationEntry(data);
  exif_data_unref(data);
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}
