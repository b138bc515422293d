#pragma once
// Scale: the size of a prompt dialog; the value over 2 is the dialog's scale factor.
#include <cstdint>

enum class Scale : int32_t { Small = 1, Middle = 2, Big = 3 };
