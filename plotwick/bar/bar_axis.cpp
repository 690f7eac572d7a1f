#include <plotwick/bar/bar_axis.hpp>

namespace plotwick {

CBarAxis::CBarAxis(details::ConstructKey) : caption_font_(StdFont::Create("Trebuchet MS", 8)), bars_(CBars::Create()) {}

}  // namespace plotwick
