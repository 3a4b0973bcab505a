/*
 * Writes an RGB picture, produced row by row by a callback, in the format that the path's ending
 * names. WritePhoto picks the writer: PNG and TIFF stream single rows, WebP gathers the whole
 * picture first, and HEIC works through one band of tiles at a time. For HEIC, each tile is
 * encoded to a small file in memory, ReadTileFile takes that file apart, and GridFile joins the
 * pieces under one grid item. The box readers and the Writer handle the same layout from opposite
 * sides: a big-endian length, a four-letter type, then the body.
 */
#include "tests/e2e/photo_formats.h"

#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

// HACK: x265 3.5 leaks a few of its frame encoder's buffers at every encoder it closes; the
// sanitizers' builds would fail on them. Remove once x265 frees them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace {

// The length is compared first, because the subtraction would wrap around for a text shorter than
// the ending.
bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool WritePng(const std::string& path, int width, int height, bool interlaced,
              const PhotoRows& rows) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  // libpng's default error handling prints its message and aborts: a tool's failure.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Quick to write at test time; a camera's default level decodes at about the same speed.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // Seven passes for Adam7, otherwise one. Each pass is handed every full row and libpng picks the
  // pixels that belong to it, so an interlaced picture asks the callback for each row seven times.
  const int passes = png_set_interlace_handling(png);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      rows(y, row.data());
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
  return std::fclose(out) == 0;
}

bool WriteTiff(const std::string& path, int width, int height, const PhotoRows& rows) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // This tag belongs to the LZW codec and is known only once the compression is set.
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  // The default strip size is worked out from the width, samples and depth, so those fields come
  // first.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  bool written = true;
  for (int y = 0; y < height && written; ++y) {
    rows(y, row.data());
    written = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  TIFFClose(tiff);
  return written;
}

bool WriteWebp(const std::string& path, int width, int height, const PhotoRows& rows) {
  // The encoder takes the picture in one call, so all of it is held: 3 bytes a pixel, 36 MB for
  // 4000 x 3000.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) rows(y, pixels.data() + static_cast<size_t>(y) * width * 3);
  uint8_t* encoded = nullptr;
  const size_t size = WebPEncodeRGB(pixels.data(), width, height, width * 3, 90, &encoded);
  // A size of 0 means the encoding failed; then no file is created at all.
  std::FILE* out = size > 0 ? std::fopen(path.c_str(), "wb") : nullptr;
  bool written = out != nullptr && std::fwrite(encoded, 1, size, out) == size;
  // The close stands first in the condition, so that it happens even after a short write.
  if (out != nullptr) written = std::fclose(out) == 0 && written;
  WebPFree(encoded);
  return written;
}

// --- HEIC: each tile encoded by libheif as a file of its own, its coded data and properties
// then put into one grid file.

// A phone's tiles; a small picture (as the fuzzers' seeds are) gets small ones, so that it
// still has several.
int TileSideFor(int width, int height) { return width <= 256 && height <= 256 ? 64 : 512; }

// Reads a big-endian number of up to four bytes: 00 00 01 10 gives 272. Zero bytes give 0, which
// is how a field that iloc declares absent reads.
uint32_t Number(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

// The boxes of a run of bytes: type and body.
struct Box {
  std::string Type;
  // Both pointers lead into the scanned bytes, which must outlive the box. Size counts the 8-byte
  // header too, so the body has Size - 8 bytes.
  const uint8_t* Whole;
  const uint8_t* Body;
  size_t Size;
};

// Lists the boxes on one level only; a container's children need another call on its body. The
// walk ends at a length below 8 or one that passes the end of the run, keeping the boxes found
// before it.
std::vector<Box> Boxes(const uint8_t* at, size_t size) {
  std::vector<Box> boxes;
  for (size_t offset = 0; offset + 8 <= size;) {
    const uint32_t length = Number(at + offset, 4);
    if (length < 8 || length > size - offset) break;
    boxes.push_back({std::string(reinterpret_cast<const char*>(at + offset + 4), 4), at + offset,
                     at + offset + 8, length});
    offset += length;
  }
  return boxes;
}

// The first box of the type, or null. The pointer is into the vector, so the list has to be kept
// in a variable while the result is used.
const Box* Find(const std::vector<Box>& boxes, std::string_view type) {
  for (const Box& box : boxes) {
    if (box.Type == type) return &box;
  }
  return nullptr;
}

// What a tile's file holds: its coded data, and its property boxes whole (hvcC first).
struct EncodedTile {
  std::vector<uint8_t> Data;
  std::vector<std::vector<uint8_t>> Properties;
};

// The callback through which libheif hands over the file it writes; appending makes it work for
// one call or several.
heif_error Collect(heif_context* /*context*/, const void* data, size_t size, void* into) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(into);
  bytes->insert(bytes->end(), static_cast<const uint8_t*>(data),
                static_cast<const uint8_t*>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// libheif writes one item, its properties in the order it associates them (hvcC first), its
// data in one extent of 'mdat' (iloc version 0).
bool ReadTileFile(const std::vector<uint8_t>& file, EncodedTile* tile) {
  const std::vector<Box> top = Boxes(file.data(), file.size());
  const Box* meta = Find(top, "meta");
  if (meta == nullptr) return false;
  // 'meta' has 4 bytes of version and flags before its children, so 12 bytes of its size are not
  // theirs.
  const std::vector<Box> inMeta = Boxes(meta->Body + 4, meta->Size - 12);
  const Box* iprp = Find(inMeta, "iprp");
  const Box* iloc = Find(inMeta, "iloc");
  if (iprp == nullptr || iloc == nullptr) return false;
  const std::vector<Box> inIprp = Boxes(iprp->Body, iprp->Size - 8);
  const Box* ipco = Find(inIprp, "ipco");
  if (ipco == nullptr) return false;
  // Copied whole, header included, so that GridFile can put them into its own 'ipco' unchanged and
  // they outlive the tile's file.
  for (const Box& property : Boxes(ipco->Body, ipco->Size - 8)) {
    tile->Properties.emplace_back(property.Whole, property.Whole + property.Size);
  }
  // After version and flags come the widths of the fields, two to a byte: 0x44 means 4-byte
  // offsets and 4-byte lengths. The next byte's upper half is the width of the base offset, and
  // the item count follows in two bytes.
  const uint8_t* entry = iloc->Body + 4;
  const int offsetBytes = entry[0] >> 4;
  const int lengthBytes = entry[0] & 0x0F;
  const int baseBytes = entry[1] >> 4;
  if (iloc->Body[0] != 0 || Number(entry + 2, 2) != 1) return false;
  // The item's number and data reference, its base offset, one extent.
  const uint8_t* item = entry + 4;
  // Skips the item number and data reference (2 bytes each), the base offset and the 2-byte extent
  // count.
  const uint8_t* extent = item + 4 + baseBytes + 2;
  const uint32_t offset = Number(item + 4, baseBytes) + Number(extent, offsetBytes);
  const uint32_t length = Number(extent + offsetBytes, lengthBytes);
  // Compared by subtraction, since offset + length could wrap around in 32 bits.
  if (offset > file.size() || length > file.size() - offset) return false;
  tile->Data.assign(file.begin() + offset, file.begin() + offset + length);
  return true;
}

// Encodes one square tile in a context of its own, so that the file it yields has a single item
// for ReadTileFile. The encoder is the caller's and is used again for the next tile; the image,
// options and context are released here on success and failure alike.
bool EncodeTile(heif_encoder* encoder, int side, const std::vector<uint8_t>& rgb,
                EncodedTile* tile) {
  heif_image* image = nullptr;
  heif_image_create(side, side, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, side, side, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < side; ++y) {
    // Row by row, because the plane's stride may be wider than the 3 * side bytes of a row.
    std::memcpy(plane + static_cast<size_t>(y) * stride,
                rgb.data() + static_cast<size_t>(y) * side * 3, static_cast<size_t>(side) * 3);
  }
  heif_context* context = heif_context_alloc();
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->macOS_compatibility_workaround = 0;
  bool encoded =
      heif_context_encode_image(context, image, encoder, options, nullptr).code == heif_error_Ok;
  heif_encoding_options_free(options);
  std::vector<uint8_t> file;
  heif_writer writer{1, Collect};
  encoded = encoded && heif_context_write(context, &writer, &file).code == heif_error_Ok &&
            ReadTileFile(file, tile);
  heif_context_free(context);
  heif_image_release(image);
  return encoded;
}

// Writes big-endian numbers and boxes.
struct Writer {
  std::vector<uint8_t> Bytes;
  // Appends the low bytes of the value, highest first: Put(0x4400, 2) adds 44 00.
  void Put(uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void PutZeros(size_t count) { Bytes.insert(Bytes.end(), count, 0); }
  void Put(std::string_view text) { Bytes.insert(Bytes.end(), text.begin(), text.end()); }
  void Put(const std::vector<uint8_t>& bytes) {
    Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
  }
  // Opens a box with a length of 0 and returns where it starts; End, given that position, fills
  // the length in. Positions are indices, so they survive the growth of Bytes, and boxes nest as
  // long as the inner one is ended first.
  size_t Begin(std::string_view type) {
    const size_t at = Bytes.size();
    Put(0, 4);
    Put(type);
    return at;
  }
  // Overwrites four bytes already written; nothing moves, so positions noted elsewhere stay right.
  void SetAt(size_t at, uint64_t value) {
    for (int i = 0; i < 4; ++i) Bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
  void End(size_t at) { SetAt(at, Bytes.size() - at); }
};

// The grid file: item 1 the grid (its description in 'idat'), items 2... its tiles, hidden,
// sharing the first tile's properties (every tile is coded alike).
std::vector<uint8_t> GridFile(int width, int height, int columns, int rows,
                              const std::vector<EncodedTile>& tiles) {
  // The tiles must be in row order and there must be at least one, as tiles[0] supplies the
  // properties. Tile i becomes item i + 2.
  const auto count = static_cast<uint32_t>(tiles.size());
  Writer out;
  const size_t ftyp = out.Begin("ftyp");
  out.Put("heic");
  out.Put(0, 4);
  out.Put("mif1heic");
  out.End(ftyp);
  const size_t meta = out.Begin("meta");
  out.Put(0, 4);
  const size_t hdlr = out.Begin("hdlr");
  out.Put(0, 8);
  out.Put("pict");
  // Twelve reserved bytes and the end of an empty name.
  out.PutZeros(13);
  out.End(hdlr);
  const size_t pitm = out.Begin("pitm");
  out.Put(0, 4);
  out.Put(1, 2);
  out.End(pitm);
  const size_t iinf = out.Begin("iinf");
  out.Put(0, 4);
  out.Put(count + 1, 2);
  for (uint32_t item = 1; item <= count + 1; ++item) {
    const size_t infe = out.Begin("infe");
    // Version 2 sits in the top byte; the lowest flag bit hides an item, so that a viewer shows
    // the grid and not its tiles.
    out.Put(uint64_t{2} << 24 | (item > 1 ? 1 : 0), 4);
    out.Put(item, 2);
    out.Put(0, 2);
    out.Put(item == 1 ? "grid" : "hvc1");
    out.Put(0, 1);
    out.End(infe);
  }
  out.End(iinf);
  const size_t iref = out.Begin("iref");
  out.Put(0, 4);
  // References from item 1 to its tiles. Their order here is the order in which they fill the
  // grid, left to right and then down.
  const size_t dimg = out.Begin("dimg");
  out.Put(1, 2);
  out.Put(count, 2);
  for (uint32_t item = 2; item <= count + 1; ++item) out.Put(item, 2);
  out.End(dimg);
  out.End(iref);
  const size_t idat = out.Begin("idat");
  out.Put(0, 1);
  out.Put(1, 1);  // 32-bit sides
  // Counts are stored less one in a single byte, so a grid has at most 256 rows and 256 columns.
  out.Put(rows - 1, 1);
  out.Put(columns - 1, 1);
  out.Put(width, 4);
  out.Put(height, 4);
  out.End(idat);
  // Version 1: each item says where its data is, the grid's in 'idat' (construction method 1).
  const size_t iloc = out.Begin("iloc");
  out.Put(uint64_t{1} << 24, 4);
  // Offsets and lengths of 4 bytes, no base offset and no extent index.
  out.Put(0x4400, 2);
  out.Put(count + 1, 2);
  std::vector<size_t> offsets;
  for (uint32_t item = 1; item <= count + 1; ++item) {
    out.Put(item, 2);
    out.Put(item == 1 ? 1 : 0, 2);
    out.Put(0, 2);
    out.Put(1, 2);
    // Where the data lies is known only once 'mdat' is written, so the place of each offset is
    // noted and filled in there. The grid's stays 0, the start of 'idat', and its length of 12 is
    // the size of the description written above.
    offsets.push_back(out.Bytes.size());
    out.Put(0, 4);
    out.Put(item == 1 ? 12 : tiles[item - 2].Data.size(), 4);
  }
  out.End(iloc);
  const size_t iprp = out.Begin("iprp");
  const size_t ipco = out.Begin("ipco");
  for (const std::vector<uint8_t>& property : tiles[0].Properties) out.Put(property);
  // The whole picture's size comes after the shared properties, which gives it the index shared +
  // 1; indices count from 1.
  const size_t gridSize = out.Begin("ispe");
  out.Put(0, 4);
  out.Put(width, 4);
  out.Put(height, 4);
  out.End(gridSize);
  out.End(ipco);
  const auto shared = static_cast<uint32_t>(tiles[0].Properties.size());
  const size_t ipma = out.Begin("ipma");
  // Version 0 with no flags: item numbers take 2 bytes and an association 1, whose top bit means
  // essential, leaving 7 bits for the index.
  out.Put(0, 4);
  out.Put(count + 1, 4);
  out.Put(1, 2);
  out.Put(1, 1);
  out.Put(shared + 1, 1);
  // With three shared properties each tile gets 81 02 03.
  for (uint32_t item = 2; item <= count + 1; ++item) {
    out.Put(item, 2);
    out.Put(shared, 1);
    // The coding's configuration (hvcC, first) is essential.
    for (uint32_t index = 1; index <= shared; ++index) out.Put((index == 1 ? 0x80 : 0) | index, 1);
  }
  out.End(ipma);
  out.End(iprp);
  out.End(meta);
  const size_t mdat = out.Begin("mdat");
  for (uint32_t tile = 0; tile < count; ++tile) {
    // The first entry of offsets is the grid's, hence the + 1. Bytes starts where the file starts,
    // so its size now is the tile's offset in the file.
    out.SetAt(offsets[tile + 1], out.Bytes.size());
    out.Put(tiles[tile].Data);
  }
  out.End(mdat);
  // A member is not moved out by a plain return; without std::move the whole file would be copied.
  return std::move(out.Bytes);
}

bool WriteHeic(const std::string& path, int width, int height, const PhotoRows& rows) {
  const int tileSide = TileSideFor(width, height);
  // Rounded up, so that a partly filled tile counts: 1000 x 600 with tiles of 512 makes 2 columns
  // and 2 rows.
  const int columns = (width + tileSide - 1) / tileSide;
  const int tileRows = (height + tileSide - 1) / tileSide;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code !=
      heif_error_Ok) {
    heif_context_free(context);
    std::fprintf(stderr, "no HEVC encoder\n");
    return false;
  }
  heif_encoder_set_lossy_quality(encoder, 70);
  heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
  std::vector<EncodedTile> tiles(static_cast<size_t>(columns) * tileRows);
  // One row of tiles at the picture's width. Only this band is held as pixels; finished tiles stay
  // in their coded form.
  std::vector<uint8_t> band(static_cast<size_t>(width) * tileSide * 3);
  std::vector<uint8_t> tile(static_cast<size_t>(tileSide) * tileSide * 3);
  bool encoded = true;
  for (int row = 0; row < tileRows && encoded; ++row) {
    // The band's rows past the picture's bottom repeat its last row, as an encoder pads.
    for (int y = 0; y < tileSide; ++y) {
      // At a height of 600, the second band has real rows up to y = 87 (row 599) and asks for row
      // 599 again from there on.
      rows(std::min(row * tileSide + y, height - 1),
           band.data() + static_cast<size_t>(y) * width * 3);
    }
    for (int column = 0; column < columns && encoded; ++column) {
      for (int y = 0; y < tileSide; ++y) {
        for (int x = 0; x < tileSide; ++x) {
          // The last column repeats the picture's last pixel in the same way. The grid states the
          // true width and height, so the padding is not shown.
          const int from = std::min(column * tileSide + x, width - 1);
          std::memcpy(&tile[(static_cast<size_t>(y) * tileSide + x) * 3],
                      &band[(static_cast<size_t>(y) * width + from) * 3], 3);
        }
      }
      // Row order, as GridFile expects: row 1, column 0 of a two-column grid is tiles[2], later
      // item 4.
      encoded =
          EncodeTile(encoder, tileSide, tile, &tiles[static_cast<size_t>(row) * columns + column]);
    }
  }
  // Released before the result is looked at, so a failed tile takes this path too.
  heif_encoder_release(encoder);
  heif_context_free(context);
  if (!encoded) return false;
  const std::vector<uint8_t> file = GridFile(width, height, columns, tileRows, tiles);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out != nullptr) written = std::fclose(out) == 0 && written;
  return written;
}

}  // namespace

// The callback fills width * 3 bytes for row y. It must give the same bytes whenever a row is
// asked for again, as interlaced PNG and HEIC padding do.
bool WritePhoto(const std::string& path, int width, int height, const PhotoRows& rows) {
  bool written = false;
  // Tested before ".png", which would match this ending as well.
  if (EndsWith(path, ".i.png")) {
    written = WritePng(path, width, height, true, rows);
  } else if (EndsWith(path, ".png")) {
    written = WritePng(path, width, height, false, rows);
  } else if (EndsWith(path, ".tif")) {
    written = WriteTiff(path, width, height, rows);
  } else if (EndsWith(path, ".webp")) {
    written = WriteWebp(path, width, height, rows);
  } else if (EndsWith(path, ".heic")) {
    written = WriteHeic(path, width, height, rows);
  } else {
    std::fprintf(stderr, "%s: not a format written here\n", path.c_str());
    return false;
  }
  if (!written) std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
  return written;
}
