#include <iostream>

#include <plotwick/plotwick.hpp>

int main() {
    auto text = plotwick::markup::GetMarkupContext().Create("TextBlock");
    text->Set("Text", std::string("installed"));
    const std::string xaml = plotwick::markup::ToXaml(*text);
    std::cout << xaml;
    return xaml.find("Text=\"installed\"") == std::string::npos;
}
