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
  const Ints u = L::template ShiftRightSigned<2>(
      L::SubInts(L::AddInts(phase, phase), L::IntsOf(0x80000000u)));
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

// atan2(y, x) within 2.5 units in the last place, with C's values on the axes, at the zeros,
// infinities and NaN. The smaller magnitude over the larger gives t in [0, 1]; above tan(pi/8)
// atan t = pi/4 + atan((t - 1) / (t + 1)), so one division leaves |u| <= tan(pi/8), where
// u + u^3 P(u^2) follows atan u to well below an ulp. The octant's multiple of pi/4 is added
// last, in two parts, so that the result is rounded once.
template <class L>
typename L::Doubles ArcTangentOf(typename L::Doubles y, typename L::Doubles x) {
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
  // n + d below must stay finite: the largest pairs are scaled down, exactly.
  const D scale = L::Select(L::Greater(d, L::Broadcast(ArcTangentLarge)),
                            L::Broadcast(ArcTangentDownScale), L::Broadcast(1.0));
  n = L::Mul(n, scale);
  d = L::Mul(d, scale);
  const M beyondEighth = L::Greater(n, L::Mul(d, L::Broadcast(TanEighthTurn)));
  const D u = L::Div(L::Select(beyondEighth, L::Sub(n, d), n),
                     L::Select(beyondEighth, L::Add(n, d), d));
  const D s = L::Mul(u, u);
  D p = L::Broadcast(ArcTangentCoefficients[0]);
  for (size_t k = 1; k < std::size(ArcTangentCoefficients); ++k) {
    p = L::Add(L::Mul(p, s), L::Broadcast(ArcTangentCoefficients[k]));
  }
  const D atanU = L::Add(u, L::Mul(L::Mul(u, s), p));
  // atan2 = m pi/4 + sign atanU: m counts the eighths, sign is -1 where the octant mirrors.
  const M negativeX = L::SignSet(x);
  const M mirrored = L::Differ(swapped, negativeX);
  const D sign = L::Select(mirrored, L::Broadcast(-1.0), L::Broadcast(1.0));
  const D base = L::Select(swapped, L::Broadcast(2.0),
                           L::Select(negativeX, L::Broadcast(4.0), L::Broadcast(0.0)));
  const D eighths = L::Add(base, L::Mul(sign, L::Select(beyondEighth, L::Broadcast(1.0),
                                                         L::Broadcast(0.0))));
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

// Moves and plots particles[0 .. L::Width - 1]. The clock is read first, in the law's order,
// while no vector value is live; the reads are inline, so the counter's latency overlaps the
// vector work around them.
template <class L, class Clock>
void StepBlock(Particle* particles, const StepInputs& in, Clock& clock) {
  using D = typename L::Doubles;
  constexpr size_t Width = L::Width;

  alignas(32) double firstTimes[Width], secondTimes[Width];
  for (size_t k = 0; k < Width; ++k) {
    const double dx = particles[k].X - in.PointerX;
    const double dy = particles[k].Y - in.PointerY;
    // The particle under the pointer (its distance, the root of this sum, is 0) stays put and
    // reads no clock, as in the plain step.
    firstTimes[k] = secondTimes[k] = 0.0;
    if (dx * dx + dy * dy != 0.0) {
      firstTimes[k] = clock();
      secondTimes[k] = clock();
    }
  }

  D x, y, homeX, homeY;
  L::LoadPositions(particles, &x, &y, &homeX, &homeY);
  const D dx = L::Sub(x, L::Broadcast(in.PointerX));
  const D dy = L::Sub(y, L::Broadcast(in.PointerY));
  // PointDistance(pointer, position): the same differences, dx * dx rounded first.
  const D distance = L::Sqrt(L::Add(L::Mul(dx, dx), L::Mul(dy, dy)));
  // dx first: angle 0 points straight down, so its sine is the horizontal share.
  const D angle = ArcTangentOf<L>(dx, dy);
  const D push = L::Div(L::Broadcast(in.Radius), distance);
  const D sinA = Sine<L>(angle);
  const D cosA = Cosine<L>(angle);
  const D wobbleX = L::Mul(Cosine<L>(L::LoadScalars(firstTimes)), L::Broadcast(HorizontalWobble));
  const D movedX = L::Add(L::Add(L::Mul(L::Add(wobbleX, push), sinA), x),
                          L::Div(L::Sub(homeX, x), L::Broadcast(ReturnDivisor)));
  // Halving is exact, so this product has the bits of the division by 2.0.
  static_assert(VerticalWobbleTimeDivisor == 2.0);
  const D halfTime = L::Mul(L::LoadScalars(secondTimes), L::Broadcast(0.5));
  const D wobbleY = L::Mul(Sine<L>(halfTime), L::Broadcast(VerticalWobble));
  const D movedY = L::Add(L::Add(L::Mul(L::Add(wobbleY, push), cosA), y),
                          L::Div(L::Sub(homeY, y), L::Broadcast(ReturnDivisor)));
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

// Whole blocks of L::Width particles, then the rest one at a time.
template <class L, class Clock>
void StepInBlocks(Particle* particles, size_t count, const StepInputs& inputs, Clock clock) {
  size_t index = 0;
  for (; index + L::Width <= count; index += L::Width) {
    StepBlock<L>(particles + index, inputs, clock);
  }
  for (; index < count; ++index) {
    StepBlock<ScalarLanes>(particles + index, inputs, clock);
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
