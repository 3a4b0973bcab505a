// The scene's arithmetic written once over a set of lane operations (one, two or four doubles
// wide): the fast sine and cosine, the law's arc tangent, the plot's bounds and pixel indices,
// and the motion law a block of particles at a time. Every lane operation is one IEEE
// operation, and each function runs them in one fixed order, so every width gives the bits of
// the one-lane version on every machine. What cannot be done across lanes stays scalar and in
// index order: the clock readings of each particle and the pixel writes.
//
// Deliberately without an include guard: lane_kernels.h includes it once per instruction set,
// each time in a namespace of its own, so that its templates are compiled for that instruction
// set (a template takes the target of the place it is defined). Its includer provides what it
// uses: the lane records, the law's constants, Particle, PixelView and StepInputs.

// --- The fast sine and cosine -----------------------------------------------------------------

// One full turn is 2^32. The multiplication and the addition stay two separate roundings.
template <class L>
typename L::Ints PhasesOf(typename L::Doubles angle) {
  const typename L::Doubles scaled = L::Mul(angle, L::Broadcast(PhaseScale));
  return L::LowBits(L::Add(scaled, L::Broadcast(PhaseBias)));
}

template <class L>
typename L::Ints TimesNine(typename L::Ints a) {
  return L::AddInts(L::template ShiftLeft<3>(a), a);
}

// The polynomial in 32-bit integers, wrapping where the phase wraps and nowhere else.
template <class L>
typename L::Doubles SineOfPhases(typename L::Ints phase) {
  using Ints = typename L::Ints;
  const Ints u =
      L::template ShiftRightSigned<2>(L::SubInts(L::AddInts(phase, phase), L::IntsOf(0x80000000u)));
  const Ints h = L::HighHalf(u, u);
  // All ones in the second half-turn, where the XOR below flips q to its ones' complement.
  const Ints secondHalf = L::template ShiftRightSigned<31>(phase);
  const Ints a = L::SubInts(L::AddInts(h, h), L::IntsOf(0x70000000u));
  const Ints q = L::XorInts(L::SubInts(TimesNine<L>(h), L::IntsOf(0x24000000u)), secondHalf);
  const Ints g = L::HighHalf(a, h);
  const Ints f = L::AddInts(TimesNine<L>(g), L::IntsOf(0x44A00000u));
  const Ints r = L::HighHalf(f, q);
  return L::Mul(L::DoublesOf(r), L::Broadcast(ResultScale));
}

template <class L>
typename L::Doubles Sine(typename L::Doubles angle) {
  return SineOfPhases<L>(PhasesOf<L>(angle));
}

// The same polynomial on a phase a quarter turn ahead.
template <class L>
typename L::Doubles Cosine(typename L::Doubles angle) {
  return SineOfPhases<L>(L::AddInts(PhasesOf<L>(angle), L::IntsOf(QuarterTurn)));
}

// --- The law's arc tangent ----------------------------------------------------------------------

// P(s) of arc_tangent.h by Estrin's scheme, pairs of terms first: the same operations in the
// same order on every path, and a short chain of dependent ones, so that the lanes' work of
// several blocks overlaps.
template <class L>
typename L::Doubles ArcTangentTerm(size_t power) {
  return L::Broadcast(ArcTangentCoefficients[std::size(ArcTangentCoefficients) - 1 - power]);
}

template <class L>
typename L::Doubles ArcTangentPolynomial(typename L::Doubles s) {
  using D = typename L::Doubles;
  const auto c = ArcTangentTerm<L>;
  const D s2 = L::Mul(s, s);
  const D s4 = L::Mul(s2, s2);
  const D s8 = L::Mul(s4, s4);
  const D p01 = L::Add(c(0), L::Mul(c(1), s));
  const D p23 = L::Add(c(2), L::Mul(c(3), s));
  const D p45 = L::Add(c(4), L::Mul(c(5), s));
  const D p67 = L::Add(c(6), L::Mul(c(7), s));
  const D p89 = L::Add(c(8), L::Mul(c(9), s));
  const D p03 = L::Add(p01, L::Mul(p23, s2));
  const D p47 = L::Add(p45, L::Mul(p67, s2));
  const D p8a = L::Add(p89, L::Mul(c(10), s2));
  return L::Add(L::Add(p03, L::Mul(p47, s4)), L::Mul(p8a, s8));
}

// atan2(y, x) within 3 units in the last place (2.5 the worst found), with C's values on the
// axes, at the zeros and infinities. The smaller magnitude over the larger gives t in [0, 1];
// above tan(pi/8) atan t = pi/4 + atan((t - 1) / (t + 1)), so one division leaves
// |u| <= tan(pi/8), where u + u^3 P(u^2) follows atan u to well below an ulp. The octant's
// multiple of pi/4 is added last, in two parts, so that the result is rounded once.
// Always inlined: the compiler would call it, and a call in the step spills the block's live
// vectors around it, operations that then stand beside the clock readings.
template <class L>
[[gnu::always_inline]] inline typename L::Doubles ArcTangentOf(typename L::Doubles y,
                                                               typename L::Doubles x) {
  using D = typename L::Doubles;
  using M = typename L::Mask;
  const D ax = L::Abs(x);
  const D ay = L::Abs(y);
  const M swapped = L::Greater(ay, ax);
  D n = L::Min(ax, ay);
  D d = L::Max(ax, ay);
  // Two zeros take the angle of (0, 1) and two infinities that of (1, 1), as C defines them.
  const M bothInfinite = L::Equal(n, L::Broadcast(ArcTangentInfinity));
  const M bothZero = L::Equal(d, L::Broadcast(0.0));
  n = L::Select(bothInfinite, L::Broadcast(1.0), n);
  d = L::Select(L::Or(bothInfinite, bothZero), L::Broadcast(1.0), d);
  const M beyondEighth = L::Greater(n, L::Mul(d, L::Broadcast(TanEighthTurn)));
  // n + d below must stay finite: the largest pairs are scaled down, exactly.
  const D scale = L::Select(L::Greater(d, L::Broadcast(ArcTangentLarge)),
                            L::Broadcast(ArcTangentDownScale), L::Broadcast(1.0));
  n = L::Mul(n, scale);
  d = L::Mul(d, scale);
  const D u =
      L::Div(L::Select(beyondEighth, L::Sub(n, d), n), L::Select(beyondEighth, L::Add(n, d), d));
  const D s = L::Mul(u, u);
  const D atanU = L::Add(u, L::Mul(L::Mul(u, s), ArcTangentPolynomial<L>(s)));
  // atan2 = m pi/4 + sign atanU: m counts the eighths, sign is -1 where the octant mirrors.
  const M negativeX = L::SignSet(x);
  const M mirrored = L::Differ(swapped, negativeX);
  const D sign = L::Select(mirrored, L::Broadcast(-1.0), L::Broadcast(1.0));
  const D base = L::Select(swapped, L::Broadcast(2.0),
                           L::Select(negativeX, L::Broadcast(4.0), L::Broadcast(0.0)));
  const D eighths =
      L::Add(base, L::Mul(sign, L::Select(beyondEighth, L::Broadcast(1.0), L::Broadcast(0.0))));
  const D small = L::Add(L::Mul(sign, atanU), L::Mul(eighths, L::Broadcast(QuarterPiLow)));
  const D angle = L::Add(L::Mul(eighths, L::Broadcast(QuarterPiHigh)), small);
  // angle >= +0 here; y gives the sign. NaN in either argument gives one NaN, the same bits on
  // every path whichever argument carried which NaN.
  return L::Select(L::EitherNaN(x, y), L::Broadcast(ArcTangentNaN), L::WithSignOf(angle, y));
}

// --- The plot -----------------------------------------------------------------------------------

// Bit k set where lane k lies on the pixels: 1 <= X <= lastX and 1 <= Y <= lastY, all
// inclusive. Written so that NaN fails: every comparison with NaN is false.
template <class L>
unsigned VisibleLanes(typename L::Doubles x, typename L::Doubles y, double lastX, double lastY) {
  const typename L::Doubles from = L::Broadcast(VisibleFrom);
  const typename L::Mask inside =
      L::And(L::And(L::AtLeast(x, from), L::AtLeast(y, from)),
             L::And(L::AtMost(x, L::Broadcast(lastX)), L::AtMost(y, L::Broadcast(lastY))));
  return L::LanesSet(inside);
}

// The four pixel indices of the dot, in plot order: floor(X or X + 0.5) + floor(Y or Y + 0.5)
// x width, worked out in doubles, where they are exact. Truncation is floor for the visible
// lanes, the only ones whose indices are used.
template <class L>
void PixelIndices(typename L::Doubles x, typename L::Doubles y, double width,
                  typename L::Index (*indices)[L::Width]) {
  using D = typename L::Doubles;
  const D half = L::Broadcast(DotOffset);
  const D w = L::Broadcast(width);
  const D column = L::Truncate(x);
  const D nextColumn = L::Truncate(L::Add(x, half));
  const D row = L::Mul(L::Truncate(y), w);
  const D nextRow = L::Mul(L::Truncate(L::Add(y, half)), w);
  L::StoreIndices(indices[0], L::Add(column, row));
  L::StoreIndices(indices[1], L::Add(nextColumn, row));
  L::StoreIndices(indices[2], L::Add(column, nextRow));
  L::StoreIndices(indices[3], L::Add(nextColumn, nextRow));
}

// --- The motion law -----------------------------------------------------------------------------

// What the step keeps of a clock reading, and how a block's row of them becomes seconds: a
// clock that gives seconds is kept as it reads.
template <class Clock>
struct ClockReadings {
  using Reading = double;
  static Reading Take(Clock& clock) { return clock(); }
  template <class L>
  static typename L::Doubles Seconds(const Clock&, const Reading* row) {
    return L::LoadScalars(row);
  }
};

// A counted clock's readings are its ticks since its origin, scaled a row at a time: the
// product and then the sum, as CounterSeconds rounds them.
template <class Source>
struct ClockReadings<CountedClock<Source>> {
  using Reading = int64_t;
  static Reading Take(const CountedClock<Source>& clock) {
    return static_cast<int64_t>(clock.Source->Ticks() - clock.OriginTicks);
  }
  template <class L>
  static typename L::Doubles Seconds(const CountedClock<Source>& clock, const Reading* row) {
    return L::Add(L::Broadcast(clock.OriginSeconds),
                  L::Mul(L::DoublesOfWholes(row), L::Broadcast(clock.SecondsPerTick)));
  }
};

// The clock readings of a block, one particle at a time, in the law's order: two per particle,
// Times[0] then Times[1]; none for a particle under the pointer (its distance, the root of the
// sum of squares, is 0), which stays put as in the plain step. With Particles null it reads
// nothing.
template <class L, class Clock>
struct BlockTimeReader {
  const Particle* Particles;
  const StepInputs* Inputs;
  using Readings = ClockReadings<Clock>;
  using Reading = typename Readings::Reading;
  Clock* TheClock;
  Reading (*Times)[L::Width];
  unsigned MovingLanes = 0;

  // Finds the particles that read the clock, the whole block at once.
  void FindMoving() {
    if (Particles == nullptr) return;
    typename L::Doubles x, y, homeX, homeY;
    L::LoadPositions(Particles, &x, &y, &homeX, &homeY);
    const typename L::Doubles dx = L::Sub(x, L::Broadcast(Inputs->PointerX));
    const typename L::Doubles dy = L::Sub(y, L::Broadcast(Inputs->PointerY));
    const typename L::Doubles squares = L::Add(L::Mul(dx, dx), L::Mul(dy, dy));
    MovingLanes = ~L::LanesSet(L::Equal(squares, L::Broadcast(0.0)));
  }
  // Reading r of the block's 2 x L::Width: the first or second time of particle r / 2.
  void Read(size_t r) {
    if (Particles == nullptr) return;
    const size_t k = r / 2;
    Times[r % 2][k] = ((MovingLanes >> k) & 1u) != 0 ? Readings::Take(*TheClock) : Reading{};
  }
  // The readings that fall to slot s of the block's eight, spread evenly and in order, so
  // that each stands beside a share of the block's vector work.
  void AtSlot(size_t slot) {
    constexpr size_t Count = 2 * L::Width;
    for (size_t r = (slot * Count + 7) / 8; r < ((slot + 1) * Count + 7) / 8; ++r) Read(r);
  }
  void ReadAll() {
    FindMoving();
    for (size_t r = 0; r < 2 * L::Width; ++r) Read(r);
  }
  // A row of the block's readings, Times[0] or Times[1] of a block read with this clock, in
  // seconds.
  template <class Lanes>
  typename Lanes::Doubles Seconds(const Reading* row) const {
    return Readings::template Seconds<Lanes>(*TheClock, row);
  }
};

// Moves and plots particles[0 .. L::Width - 1] with the block's clock readings, and between its
// stages takes the next block's readings, a reading or two at a time, so that the counter's
// latency overlaps this block's vector work.
template <class L, class Reader>
void StepBlock(Particle* particles, const StepInputs& in,
               const typename Reader::Reading (*times)[L::Width], Reader& next) {
  using D = typename L::Doubles;
  constexpr size_t Width = L::Width;

  D x, y, homeX, homeY;
  L::LoadPositions(particles, &x, &y, &homeX, &homeY);
  const D dx = L::Sub(x, L::Broadcast(in.PointerX));
  const D dy = L::Sub(y, L::Broadcast(in.PointerY));
  next.FindMoving();
  next.AtSlot(0);
  // PointDistance(pointer, position): the same differences, dx * dx rounded first.
  const D distance = L::Sqrt(L::Add(L::Mul(dx, dx), L::Mul(dy, dy)));
  const D push = L::Div(L::Broadcast(in.Radius), distance);
  next.AtSlot(1);
  // dx first: angle 0 points straight down, so its sine is the horizontal share.
  const D angle = ArcTangentOf<L>(dx, dy);
  next.AtSlot(2);
  const D returnX = L::Div(L::Sub(homeX, x), L::Broadcast(ReturnDivisor));
  const D returnY = L::Div(L::Sub(homeY, y), L::Broadcast(ReturnDivisor));
  const D sinA = Sine<L>(angle);
  next.AtSlot(3);
  const D cosA = Cosine<L>(angle);
  next.AtSlot(4);
  const D wobbleX =
      L::Mul(Cosine<L>(next.template Seconds<L>(times[0])), L::Broadcast(HorizontalWobble));
  const D movedX = L::Add(L::Add(L::Mul(L::Add(wobbleX, push), sinA), x), returnX);
  next.AtSlot(5);
  // Halving is exact, so this product has the bits of the division by 2.0.
  static_assert(VerticalWobbleTimeDivisor == 2.0);
  const D halfTime = L::Mul(next.template Seconds<L>(times[1]), L::Broadcast(0.5));
  const D wobbleY = L::Mul(Sine<L>(halfTime), L::Broadcast(VerticalWobble));
  next.AtSlot(6);
  const D movedY = L::Add(L::Add(L::Mul(L::Add(wobbleY, push), cosA), y), returnY);
  next.AtSlot(7);
  const typename L::Mask still = L::Equal(distance, L::Broadcast(0.0));
  x = L::Select(still, x, movedX);
  y = L::Select(still, y, movedY);
  L::StorePositions(particles, x, y);

  const PixelView pixels = in.Pixels;
  if (pixels.Bits == nullptr) return;
  const unsigned visible = VisibleLanes<L>(x, y, static_cast<double>(pixels.Width) - 1.0,
                                           static_cast<double>(pixels.Height) - 1.0);
  if (visible == 0) return;
  alignas(32) typename L::Index indices[4][Width] = {};
  PixelIndices<L>(x, y, static_cast<double>(pixels.Width), indices);
  for (size_t k = 0; k < Width; ++k) {
    if (((visible >> k) & 1u) == 0) continue;
    const uint32_t color = particles[k].Color;
    pixels.Bits[indices[0][k]] = color;
    pixels.Bits[indices[1][k]] = color;
    pixels.Bits[indices[2][k]] = color;
    pixels.Bits[indices[3][k]] = color;
  }
}

// Whole blocks of L::Width particles, then the rest one at a time. Each block's clock readings
// are taken one block ahead, right after the block before has been worked out: the law's order
// of readings stays, the counter's latency overlaps that block's vector work, and no block
// waits for its own readings.
template <class L, class Clock>
void StepInBlocks(Particle* particles, size_t count, const StepInputs& inputs, Clock clock) {
  using Reading = typename ClockReadings<Clock>::Reading;
  alignas(32) Reading times[2][2][L::Width] = {};
  size_t current = 0;
  size_t index = 0;
  if (count >= L::Width) {
    BlockTimeReader<L, Clock>{particles, &inputs, &clock, times[current]}.ReadAll();
  }
  for (; index + L::Width <= count; index += L::Width) {
    const size_t next = index + L::Width;
    BlockTimeReader<L, Clock> reader{next + L::Width <= count ? particles + next : nullptr, &inputs,
                                     &clock, times[current ^ 1]};
    StepBlock<L>(particles + index, inputs, times[current], reader);
    current ^= 1;
  }
  for (; index < count; ++index) {
    Reading tailTimes[2][1] = {};
    BlockTimeReader<ScalarLanes, Clock> tail{particles + index, &inputs, &clock, tailTimes};
    tail.ReadAll();
    BlockTimeReader<ScalarLanes, Clock> none{nullptr, &inputs, &clock, tailTimes};
    StepBlock<ScalarLanes>(particles + index, inputs, tailTimes, none);
  }
}

// The law's arc tangent of each pair, L::Width pairs at a time as the step takes them.
template <class L>
void ArcTangentsInBlocks(const double* ys, const double* xs, double* angles, size_t count) {
  constexpr size_t Width = L::Width;
  size_t index = 0;
  for (; index + Width <= count; index += Width) {
    alignas(32) double y[Width], x[Width], angle[Width];
    for (size_t k = 0; k < Width; ++k) {
      y[k] = ys[index + k];
      x[k] = xs[index + k];
    }
    L::Store(angle, ArcTangentOf<L>(L::Load(y), L::Load(x)));
    for (size_t k = 0; k < Width; ++k) angles[index + k] = angle[k];
  }
  for (; index < count; ++index) {
    angles[index] = ArcTangentOf<ScalarLanes>(ys[index], xs[index]);
  }
}
