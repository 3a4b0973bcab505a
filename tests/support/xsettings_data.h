// XSETTINGS data built as a desktop's settings manager writes it, for the tests that read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// XSETTINGS data as a manager writes it: the byte order, the serial, the count, then each
// setting's type, name and last-change serial and its value, each part padded to 4 bytes.
class XSettingsData {
 public:
  explicit XSettingsData(bool mostSignificantFirst = false) : Msb(mostSignificantFirst) {
    Bytes = {static_cast<unsigned char>(Msb ? 1 : 0), 0, 0, 0};
    Card(7, 4);
    Card(0, 4);  // the count, set as settings are added
  }
  XSettingsData& Integer(const std::string& name, int32_t value) {
    Head(0, name);
    Card(static_cast<uint32_t>(value), 4);
    return Counted();
  }
  XSettingsData& Text(const std::string& name, const std::string& value) {
    Head(1, name);
    Card(static_cast<uint32_t>(value.size()), 4);
    Padded(value);
    return Counted();
  }
  XSettingsData& Colour(const std::string& name) {
    Head(2, name);
    for (int channel = 0; channel < 4; ++channel) Card(0xFFFF, 2);
    return Counted();
  }
  std::vector<unsigned char> Bytes;

 private:
  void Card(uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
      const size_t shift = 8 * (Msb ? bytes - 1 - i : i);
      Bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
  }
  void Padded(const std::string& text) {
    Bytes.insert(Bytes.end(), text.begin(), text.end());
    while (Bytes.size() % 4 != 0) Bytes.push_back(0);
  }
  void Head(uint32_t type, const std::string& name) {
    Card(type, 1);
    Card(0, 1);
    Card(static_cast<uint32_t>(name.size()), 2);
    Padded(name);
    Card(3, 4);  // the last change's serial
  }
  XSettingsData& Counted() {
    ++Count;
    const size_t at = 8;
    for (size_t i = 0; i < 4; ++i) {
      Bytes[at + i] = static_cast<unsigned char>(Count >> (8 * (Msb ? 3 - i : i)));
    }
    return *this;
  }
  bool Msb;
  uint32_t Count = 0;
};
