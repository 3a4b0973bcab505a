// The grid description of a HEIF file's primary item, found through the boxes of its 'meta':
// 'pitm' names the item, 'iinf' gives its type, 'iloc' its place (in the file or in 'idat').
#include "heif_grid.h"

#include <string_view>
#include <utility>

namespace {

// Bytes read from the front, each read checked against their end; a read past it fails this
// and every later read.
struct Reader {
  const uint8_t* At = nullptr;
  size_t Left = 0;
  bool Failed = true;

  // A big-endian number of `bytes` bytes (0 to 8).
  uint64_t Take(size_t bytes) {
    if (Failed || bytes > Left || bytes > 8) return Fail();
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value = value << 8 | At[i];
    At += bytes;
    Left -= bytes;
    return value;
  }
  // The next `bytes` bytes as a reader of their own, skipped here.
  Reader Part(uint64_t bytes) {
    if (Failed || bytes > Left) return {};
    const Reader part{At, static_cast<size_t>(bytes), false};
    At += bytes;
    Left -= static_cast<size_t>(bytes);
    return part;
  }
  uint64_t Fail() {
    Failed = true;
    return 0;
  }
};

uint64_t FourCc(std::string_view name) {
  return static_cast<uint64_t>(name[0]) << 24 | static_cast<uint64_t>(name[1]) << 16 |
         static_cast<uint64_t>(name[2]) << 8 | static_cast<uint64_t>(name[3]);
}

// The body of the next box among the reader's boxes, and its type; a failed reader at the end.
Reader NextBox(Reader& boxes, uint64_t* type) {
  const uint64_t size = boxes.Take(4);
  *type = boxes.Take(4);
  // Sizes 0 (to the end) and 1 (64 bits) are not used inside 'meta'.
  if (size < 8) return {};
  return boxes.Part(size - 8);
}

// The body of the first box of the type; a failed reader when there is none.
Reader FindBox(Reader boxes, std::string_view name) {
  while (!boxes.Failed && boxes.Left > 0) {
    uint64_t type = 0;
    const Reader body = NextBox(boxes, &type);
    if (type == FourCc(name)) return body;
  }
  return {};
}

// The version of a full box, its flags skipped.
uint64_t FullBoxVersion(Reader& box) {
  const uint64_t version = box.Take(1);
  box.Take(3);
  return version;
}

uint64_t PrimaryItem(Reader pitm) { return pitm.Take(FullBoxVersion(pitm) == 0 ? 2 : 4); }

// The item's type as its item information gives it; 0 when it gives none.
uint64_t ItemType(Reader iinf, uint64_t item) {
  iinf.Take(FullBoxVersion(iinf) == 0 ? 2 : 4);
  while (!iinf.Failed && iinf.Left > 0) {
    uint64_t type = 0;
    Reader infe = NextBox(iinf, &type);
    if (type != FourCc("infe")) continue;
    const uint64_t version = FullBoxVersion(infe);
    if (version < 2) continue;
    const uint64_t id = infe.Take(version == 2 ? 2 : 4);
    infe.Take(2);
    if (!infe.Failed && id == item) return infe.Take(4);
  }
  return 0;
}

bool IsGrid(Reader iinf, uint64_t item) { return ItemType(iinf, item) == FourCc("grid"); }

// Where an item's data lies: its construction method (0 in the file, 1 in 'idat'), offset and
// length, when it is one extent.
struct ItemPlace {
  uint64_t Method = 0;
  uint64_t Offset = 0;
  uint64_t Length = 0;
};

// The place of one item's entry of 'iloc', the entry's item number read already.
ItemPlace ReadPlace(Reader& iloc, uint64_t version, uint64_t sizes, uint64_t* extents) {
  const bool indexed = version == 1 || version == 2;
  ItemPlace place;
  if (indexed) place.Method = iloc.Take(2) & 0x0F;
  iloc.Take(2);
  place.Offset = iloc.Take(sizes >> 4 & 0x0F);
  *extents = iloc.Take(2);
  for (uint64_t extent = 0; extent < *extents && !iloc.Failed; ++extent) {
    if (indexed) iloc.Take(sizes & 0x0F);
    const uint64_t offset = iloc.Take(sizes >> 12 & 0x0F);
    const uint64_t length = iloc.Take(sizes >> 8 & 0x0F);
    if (extent == 0) place = {place.Method, place.Offset + offset, length};
  }
  return place;
}

bool FindPlace(Reader iloc, uint64_t item, ItemPlace* place) {
  const uint64_t version = FullBoxVersion(iloc);
  // Offset, length, base offset and index sizes, four bits each.
  const uint64_t sizes = iloc.Take(2);
  const uint64_t count = iloc.Take(version < 2 ? 2 : 4);
  for (uint64_t entry = 0; entry < count && !iloc.Failed; ++entry) {
    const uint64_t id = iloc.Take(version < 2 ? 2 : 4);
    uint64_t extents = 0;
    *place = ReadPlace(iloc, version, sizes, &extents);
    if (id == item) return !iloc.Failed && extents == 1;
  }
  return false;
}

// The item's data: in the file, or in the 'idat' box.
Reader ItemData(Reader file, Reader idat, const ItemPlace& place) {
  Reader from = place.Method == 0 ? file : place.Method == 1 ? idat : Reader{};
  from.Part(place.Offset);
  return from.Part(place.Length);
}

// The items a reference of the type leads to from `from`, in their order.
std::vector<uint64_t> References(Reader iref, std::string_view name, uint64_t from) {
  const size_t idBytes = FullBoxVersion(iref) == 0 ? 2 : 4;
  std::vector<uint64_t> found;
  while (!iref.Failed && iref.Left > 0) {
    uint64_t type = 0;
    Reader reference = NextBox(iref, &type);
    const uint64_t source = reference.Take(idBytes);
    const uint64_t count = reference.Take(2);
    for (uint64_t i = 0; i < count && !reference.Failed; ++i) {
      const uint64_t target = reference.Take(idBytes);
      if (!reference.Failed && type == FourCc(name) && source == from) found.push_back(target);
    }
  }
  return found;
}

// Whether any reference of the type leads to the item.
bool IsReferencedAs(Reader iref, std::string_view name, uint64_t to) {
  const size_t idBytes = FullBoxVersion(iref) == 0 ? 2 : 4;
  while (!iref.Failed && iref.Left > 0) {
    uint64_t type = 0;
    Reader reference = NextBox(iref, &type);
    reference.Take(idBytes);
    const uint64_t count = reference.Take(2);
    for (uint64_t i = 0; i < count && !reference.Failed; ++i) {
      if (reference.Take(idBytes) == to && type == FourCc(name)) return true;
    }
  }
  return false;
}

// The property boxes of 'ipco', in order (their indices count from 1), each whole.
std::vector<Reader> PropertyBoxes(Reader ipco) {
  std::vector<Reader> boxes;
  while (!ipco.Failed && ipco.Left > 0) {
    const Reader whole{ipco.At, ipco.Left, false};
    uint64_t type = 0;
    const Reader body = NextBox(ipco, &type);
    if (body.Failed) break;
    boxes.push_back(Reader{whole.At, static_cast<size_t>(body.At + body.Left - whole.At), false});
  }
  return boxes;
}

// The item's property associations: each property's index (from 1) and whether it is
// essential.
struct Association {
  uint64_t Index = 0;
  bool Essential = false;
};

std::vector<Association> Associations(Reader ipma, uint64_t item) {
  const uint64_t version = ipma.Take(1);
  const bool wide = (ipma.Take(3) & 1) != 0;
  const uint64_t count = ipma.Take(4);
  for (uint64_t entry = 0; entry < count && !ipma.Failed; ++entry) {
    const uint64_t id = ipma.Take(version < 1 ? 2 : 4);
    const uint64_t associations = ipma.Take(1);
    std::vector<Association> found;
    for (uint64_t i = 0; i < associations && !ipma.Failed; ++i) {
      const uint64_t value = ipma.Take(wide ? 2 : 1);
      const uint64_t essentialBit = wide ? 0x8000 : 0x80;
      found.push_back({value & (essentialBit - 1), (value & essentialBit) != 0});
    }
    if (!ipma.Failed && id == item) return found;
  }
  return {};
}

FileSpan SpanIn(const uint8_t* file, const Reader& part) {
  return {static_cast<uint64_t>(part.At - file), part.Left};
}

// The tile's data and properties; false when it cannot be decoded alone.
bool ReadTile(const uint8_t* file, Reader meta, const std::vector<Reader>& properties, Reader ipma,
              uint64_t item, GridTile* tile) {
  ItemPlace place;
  if (ItemType(FindBox(meta, "iinf"), item) != FourCc("hvc1") ||
      !FindPlace(FindBox(meta, "iloc"), item, &place) || place.Method != 0) {
    return false;
  }
  tile->Data = {place.Offset, place.Length};
  for (const Association& association : Associations(ipma, item)) {
    if (association.Index == 0 || association.Index > properties.size()) return false;
    tile->Properties.push_back(SpanIn(file, properties[association.Index - 1]));
    tile->Essential.push_back(association.Essential);
  }
  return !tile->Properties.empty();
}

// Whether any of the item's properties changes the picture once its tiles are put together.
bool TransformsTheWhole(const std::vector<Reader>& properties, Reader ipma, uint64_t item) {
  for (const Association& association : Associations(ipma, item)) {
    if (association.Index == 0 || association.Index > properties.size()) return true;
    Reader box = properties[association.Index - 1];
    box.Take(4);
    const uint64_t type = box.Take(4);
    if (type == FourCc("irot") || type == FourCc("imir") || type == FourCc("clap")) return true;
  }
  return false;
}

// What a grid description states: its rows, its columns and the picture's sides.
struct GridDescription {
  uint32_t Rows = 0;
  uint32_t Columns = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// The file's meta box, its primary item and that item's grid description; false where the
// primary item is no grid or its description cannot be found and read whole.
bool FindPrimaryGrid(const Reader& file, Reader* meta, uint64_t* item, GridDescription* grid) {
  *meta = FindBox(file, "meta");
  FullBoxVersion(*meta);
  *item = PrimaryItem(FindBox(*meta, "pitm"));
  ItemPlace place;
  if (meta->Failed || !IsGrid(FindBox(*meta, "iinf"), *item) ||
      !FindPlace(FindBox(*meta, "iloc"), *item, &place)) {
    return false;
  }
  Reader description = ItemData(file, FindBox(*meta, "idat"), place);
  description.Take(1);
  // Flag 1: the sides are 32 bits, else 16.
  const size_t sideBytes = (description.Take(1) & 1) != 0 ? 4 : 2;
  grid->Rows = static_cast<uint32_t>(description.Take(1)) + 1;
  grid->Columns = static_cast<uint32_t>(description.Take(1)) + 1;
  grid->Width = static_cast<uint32_t>(description.Take(sideBytes));
  grid->Height = static_cast<uint32_t>(description.Take(sideBytes));
  return !description.Failed;
}

}  // namespace

bool ReadPrimaryGridSize(const uint8_t* bytes, size_t size, GridSize* grid) {
  Reader meta;
  uint64_t item = 0;
  GridDescription description;
  if (!FindPrimaryGrid(Reader{bytes, size, false}, &meta, &item, &description)) return false;
  grid->Width = description.Width;
  grid->Height = description.Height;
  return true;
}

bool ReadTiledGrid(const uint8_t* bytes, size_t size, GridLayout* grid) {
  Reader meta;
  uint64_t item = 0;
  GridDescription description;
  if (!FindPrimaryGrid(Reader{bytes, size, false}, &meta, &item, &description)) return false;
  grid->Rows = description.Rows;
  grid->Columns = description.Columns;
  grid->Width = description.Width;
  grid->Height = description.Height;
  const Reader iprp = FindBox(meta, "iprp");
  const Reader ipma = FindBox(iprp, "ipma");
  const std::vector<Reader> properties = PropertyBoxes(FindBox(iprp, "ipco"));
  const Reader iref = FindBox(meta, "iref");
  const std::vector<uint64_t> tiles = References(iref, "dimg", item);
  if (ipma.Failed || iref.Failed || tiles.size() != size_t{grid->Rows} * grid->Columns ||
      TransformsTheWhole(properties, ipma, item) || IsReferencedAs(iref, "auxl", item)) {
    return false;
  }
  grid->Tiles.clear();
  for (const uint64_t tile : tiles) {
    GridTile read;
    if (!ReadTile(bytes, meta, properties, ipma, tile, &read)) return false;
    if (read.Data.Offset > size || read.Data.Length > size - read.Data.Offset) return false;
    grid->Tiles.push_back(std::move(read));
  }
  return true;
}
