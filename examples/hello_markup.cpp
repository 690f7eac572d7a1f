// Builds a small markup tree by hand and prints it as XAML.
#include <iostream>

#include <plotwick/plotwick.hpp>

int main() {
    auto& context = plotwick::markup::GetMarkupContext();
    auto page = context.Create("Border");
    page->Set("Background", plotwick::CreateSolidColorBrush(0xFFFFFF, 0));
    page->Set("Padding", context.CreateThickness(10, 10, 10, 10));
    auto text = context.Create("TextBlock");
    text->Set("Text", std::string("Hello, Plotwick"));
    plotwick::ApplyFont(*text, plotwick::StdFont::Create("Trebuchet MS", 14, true));
    page->Set("Child", text);
    std::cout << plotwick::markup::ToXaml(*page);
}
