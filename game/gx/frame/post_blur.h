#pragma once
// The post-processing blur amount: a value the sections and the game day set and the
// post-processing chain reads every frame. Main thread only.
namespace ambrel::gl {

float& postBlurAmount();

}  // namespace ambrel::gl
