/*
 * Feeds pointer, button and wheel events by hand into the state behind a window and checks what a
 * read then gives back. Fixture tests start from a fresh 924 x 660 state, change it through the
 * Note functions and compare the reading from ReadMouse. Values come back only while the state has
 * both focus and a pointer over the client area, so tests that expect them send NoteFocus and
 * NotePointerEntered first. The button table needs no state and checks ButtonBit and WheelStep
 * alone.
 */
#include "platform/common/window/pointer_state.h"

#include <gtest/gtest.h>

namespace {

// A withheld reading is -1 in all five fields, which sets it apart from a pointer at 0, 0 with no
// button held.
void ExpectUnavailable(const MouseReading& reading) {
  EXPECT_EQ(reading.X, -1);
  EXPECT_EQ(reading.Y, -1);
  EXPECT_EQ(reading.Wheel, -1);
  EXPECT_EQ(reading.Buttons, -1);
  EXPECT_EQ(reading.Clip, -1);
}

class PointerStateTest : public ::testing::Test {
 protected:
  PointerState State{924, 660};
};

TEST_F(PointerStateTest, ReadsOnlyWithFocusAndPointerOverTheClientArea) {
  ExpectUnavailable(ReadMouse(State));
  NotePointerEntered(&State, 10, 20);
  ExpectUnavailable(ReadMouse(State));  // no focus yet
  NoteFocus(&State, true);
  MouseReading reading = ReadMouse(State);
  EXPECT_EQ(reading.X, 10);
  EXPECT_EQ(reading.Y, 20);
  EXPECT_EQ(reading.Wheel, 0);
  EXPECT_EQ(reading.Buttons, 0);
  EXPECT_EQ(reading.Clip, 0);
  // Focus is still held here, so leaving alone must withdraw the reading.
  NotePointerLeft(&State, -3, 20);
  ExpectUnavailable(ReadMouse(State));
  // The pointer comes back before the focus goes, so the last refusal can only come from the
  // missing focus.
  NotePointerEntered(&State, 0, 0);
  NoteFocus(&State, false);
  ExpectUnavailable(ReadMouse(State));
}

// While a button is held the window keeps getting motion from beyond its edges.
TEST_F(PointerStateTest, PositionsBeyondTheEdgesCountAsOutside) {
  struct Case {
    int32_t X;
    int32_t Y;
    bool Over;
  };
  // Column 923 and row 659 are the last inside. Each outside row breaks one axis and keeps the
  // other valid, so both axes are checked apart.
  constexpr Case Cases[] = {{0, 0, true},    {923, 659, true}, {924, 0, false},
                            {0, 660, false}, {-1, 5, false},   {5, -1, false}};
  NoteFocus(&State, true);
  NotePointerEntered(&State, 1, 1);
  for (const Case& row : Cases) {
    NotePointerAt(&State, row.X, row.Y);
    MouseReading reading = ReadMouse(State);
    EXPECT_EQ(reading.X, row.Over ? row.X : -1) << "at " << row.X << ", " << row.Y;
  }
}

// At scale 2 the 924 x 660 client area is 1848 x 1320 device pixels: each 2 x 2 block is one
// of the program's pixels, and a device position past either edge stays outside.
TEST_F(PointerStateTest, DevicePositionsAreReadInTheProgramsPixels) {
  struct Case {
    int32_t DeviceX;
    int32_t DeviceY;
    int32_t X;  // -1: outside
    int32_t Y;
  };
  // 925 / 2 gives column 462 and 1848 / 2 gives 924, the first column outside. -1 must round down
  // to -1: cut towards zero it would become 0 and count as inside.
  constexpr Case Cases[] = {{0, 0, 0, 0},           {1, 1, 0, 0},       {925, 661, 462, 330},
                            {1847, 1319, 923, 659}, {1848, 10, -1, -1}, {10, 1320, -1, -1},
                            {-1, 10, -1, -1}};
  State.Scale = 2;
  NoteFocus(&State, true);
  NotePointerEntered(&State, 2, 2);
  for (const Case& row : Cases) {
    NotePointerAt(&State, row.DeviceX, row.DeviceY);
    MouseReading reading = ReadMouse(State);
    EXPECT_EQ(reading.X, row.X) << "at " << row.DeviceX << ", " << row.DeviceY;
    EXPECT_EQ(reading.Y, row.Y) << "at " << row.DeviceX << ", " << row.DeviceY;
  }
  // Back inside first, since the table's last row was outside and would give -1 without
  // NotePointerGone.
  NotePointerAt(&State, 100, 100);
  NotePointerGone(&State);
  ExpectUnavailable(ReadMouse(State));
}

TEST(PointerButtons, MapsXButtonsToBitsAndWheelSteps) {
  struct Case {
    unsigned int Button;
    int32_t Bit;
    int32_t Step;
  };
  constexpr Case Cases[] = {{1, 1, 0}, {2, 4, 0}, {3, 2, 0}, {4, 0, 1},  {5, 0, -1},
                            {6, 0, 0}, {7, 0, 0}, {8, 8, 0}, {9, 16, 0}, {10, 0, 0}};
  for (const Case& row : Cases) {
    EXPECT_EQ(ButtonBit(row.Button), row.Bit) << "button " << row.Button;
    EXPECT_EQ(WheelStep(row.Button), row.Step) << "button " << row.Button;
  }
}

TEST_F(PointerStateTest, ButtonsAndWheelAccumulate) {
  NoteFocus(&State, true);
  NotePointerEntered(&State, 5, 5);
  NoteButtonPress(&State, 1, 5, 5);
  NoteButtonPress(&State, 3, 6, 5);
  EXPECT_EQ(ReadMouse(State).Buttons, 3);
  NoteButtonRelease(&State, 1, 7, 5);
  EXPECT_EQ(ReadMouse(State).Buttons, 2);
  EXPECT_EQ(ReadMouse(State).X, 7);
  // Three steps up and one down leave 2. The release of button 5 must not count as a further step.
  for (int step = 0; step < 3; ++step) NoteButtonPress(&State, 4, 7, 5);
  NoteButtonPress(&State, 5, 7, 5);
  NoteButtonRelease(&State, 5, 7, 5);
  EXPECT_EQ(ReadMouse(State).Wheel, 2);
  EXPECT_EQ(ReadMouse(State).Buttons, 2) << "the wheel is no button";
  NoteButtonPress(&State, 9, 7, 5);
  // Bit 2 is still held from button 3, and button 9 adds 16.
  EXPECT_EQ(ReadMouse(State).Buttons, 18);
}

}  // namespace
