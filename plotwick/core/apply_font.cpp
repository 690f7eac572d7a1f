#include <plotwick/core/apply_font.hpp>

#include <cmath>

#include <plotwick/core/runtime_error.hpp>
#include <plotwick/markup/enum_values.hpp>

namespace plotwick {
namespace {
double g_twips_per_pixel = 15;
}

double TwipsPerPixel() {
    return g_twips_per_pixel;
}

void TwipsPerPixel(double twips) {
    if (!(twips > 0 && std::isfinite(twips))) Raise(RuntimeError::InvalidProcedureCall);
    g_twips_per_pixel = twips;
}

void ApplyFont(markup::Element& element, const std::shared_ptr<StdFont>& font) {
    if (!font) Raise(RuntimeError::ObjectNotSet);
    element.Set("FontFamily", font->Name());
    element.Set("FontSize", font->Size() * (1440 / g_twips_per_pixel) / 72);
    element.Set("FontWeight", font->Bold() ? markup::FontWeight_Bold : markup::FontWeight_Normal);
    element.Set("FontStyle", font->Italic() ? markup::FontStyle_Italic : markup::FontStyle_Normal);
    element.Set("TextDecorations", font->Underline()       ? markup::TextDecorations_Underline
                                   : font->Strikethrough() ? markup::TextDecorations_Strikethrough
                                                           : markup::TextDecorations_None);
}

void ApplyFont(const markup::ElementPtr& element, const std::shared_ptr<StdFont>& font) {
    if (!element) Raise(RuntimeError::ObjectNotSet);
    ApplyFont(*element, font);
}

}  // namespace plotwick
