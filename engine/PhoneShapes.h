#pragma once
// The screen shapes, in pixels, that every screen of the game is checked at: landscape and
// portrait phones, a small phone, a 4:3 tablet and an unfolded foldable. Read by the layout check
// (drive-layout, and tests/CMakeLists.txt, which reads this list for its one test a shape), the
// window's tests and its benchmark. Keep the list on the form {width, height}.
namespace engine {

struct PhoneShape {
  int width = 0;
  int height = 0;
};

inline constexpr PhoneShape kPhoneShapes[] = {{1280, 720},  {1560, 720}, {2400, 1080}, {720, 1280},
                                              {1080, 2400}, {640, 360},  {2048, 1536}, {2208, 1768}};

}  // namespace engine
