// Scaled drawing with a box filter, in premultiplied alpha as compositing needs, rounded as the
// desktop's drawing rounds: an exact halving gives its 2 x 2 averages bit for bit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bitmap_records.h"
#include "premultiplied.h"

namespace {

// a * b / 255 rounded, in 8 bits.
uint32_t MultiplyBytes(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 0x80;
  return ((t >> 8) + t) >> 8;
}

// Premultiplied source OVER premultiplied target.
uint32_t Over(uint32_t source, uint32_t target) {
  const uint32_t left = 255 - (source >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sum = (source >> shift & 0xFF) + MultiplyBytes(target >> shift & 0xFF, left);
    out |= std::min<uint32_t>(sum, 255) << shift;
  }
  return out;
}

// The source pixels one target pixel covers along one axis, and their weights.
struct Taps {
  int First = 0;
  std::vector<double> Weights;
};

// The first and one-past-last target pixel whose centre lies in [start, start + length),
// within [0, limit).
void CoveredPixels(double start, double length, int limit, int* first, int* end) {
  const double from = std::clamp(std::ceil(start - 0.5), 0.0, static_cast<double>(limit));
  const double to = std::clamp(std::ceil(start + length - 0.5), 0.0, static_cast<double>(limit));
  *first = static_cast<int>(from);
  *end = std::max(*first, static_cast<int>(to));
}

// Target pixel i of a side drawn from `start` at `scale` source pixels per target pixel covers
// the source span [(i - start) * scale, (i + 1 - start) * scale); each source pixel weighs
// the part of the span it takes, over the span's length. Pixels past the edges repeat the edge.
Taps TapsOf(int i, double start, double scale) {
  const double from = (i - start) * scale;
  const double to = (i + 1 - start) * scale;
  Taps taps;
  const int first = static_cast<int>(std::floor(from));
  const int last = static_cast<int>(std::ceil(to)) - 1;
  taps.First = first;
  for (int s = first; s <= last; ++s) {
    const double covered = std::min<double>(to, s + 1) - std::max<double>(from, s);
    taps.Weights.push_back(covered / scale);
  }
  return taps;
}

int Clamped(int index, int side) { return std::clamp(index, 0, side - 1); }

}  // namespace

void DrawScaledOver(const WebBitmap& source, WebBitmap& target, double x, double y, double width,
                    double height) {
  int firstX = 0, endX = 0, firstY = 0, endY = 0;
  CoveredPixels(x, width, target.Width, &firstX, &endX);
  CoveredPixels(y, height, target.Height, &firstY, &endY);
  if (endX == firstX || endY == firstY) return;
  const double scaleX = source.Width / width;
  const double scaleY = source.Height / height;

  std::vector<Taps> columns;
  for (int i = firstX; i < endX; ++i) columns.push_back(TapsOf(i, x, scaleX));
  // One target row at a time: the source rows it covers summed by their weights, channel by
  // channel, then each target pixel from its columns of that sum.
  std::vector<double> rowSum(static_cast<size_t>(source.Width) * 4);
  for (int j = firstY; j < endY; ++j) {
    const Taps rows = TapsOf(j, y, scaleY);
    std::fill(rowSum.begin(), rowSum.end(), 0.0);
    for (size_t r = 0; r < rows.Weights.size(); ++r) {
      const uint32_t* from = source.Row(Clamped(rows.First + static_cast<int>(r), source.Height));
      const double weight = rows.Weights[r];
      for (int s = 0; s < source.Width; ++s) {
        const uint32_t p = Premultiplied(from[s]);
        for (int c = 0; c < 4; ++c) rowSum[s * 4 + c] += weight * (p >> (8 * c) & 0xFF);
      }
    }
    uint32_t* to = target.Row(j);
    for (int i = firstX; i < endX; ++i) {
      const Taps& taps = columns[static_cast<size_t>(i - firstX)];
      double sum[4] = {0.0, 0.0, 0.0, 0.0};
      for (size_t t = 0; t < taps.Weights.size(); ++t) {
        const int s = Clamped(taps.First + static_cast<int>(t), source.Width);
        for (int c = 0; c < 4; ++c) sum[c] += taps.Weights[t] * rowSum[s * 4 + c];
      }
      uint32_t drawn = 0;
      for (int c = 0; c < 4; ++c) {
        const double rounded = std::floor(sum[c] + 0.5);
        drawn |= static_cast<uint32_t>(std::clamp(rounded, 0.0, 255.0)) << (8 * c);
      }
      to[i] = Unpremultiplied(Over(drawn, Premultiplied(to[i])));
    }
  }
}
