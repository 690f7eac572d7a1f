#pragma once

#include <plotwick/markup/values.hpp>

// The page, the chart's frame on it and the title box: the same in every chart but for the few
// differences the options name.
namespace plotwick {
class CPage;
class CTitle;
}  // namespace plotwick

namespace plotwick::details {

// How one chart's frame differs from the others'.
struct ChartFrameOptions {
    bool margin = true;                 // the page's chart margins around the frame
    bool centred_horizontally = true;   // HorizontalAlignment Center besides VerticalAlignment Center
    bool alignment_first = false;       // the alignments set before the border and backgrounds
};

// The page (a Border of the page's colour) holding the chart's frame (a Border with the page's
// chart padding, corners, border and background, centred).
struct ChartFrame {
    markup::ElementPtr page;
    markup::ElementPtr frame;  // the page's child; its own child is the caller's
};

/// The page and the chart's frame of a page's settings.
ChartFrame CreateChartFrame(const CPage& page, const ChartFrameOptions& options);

// How one chart's title differs from the others'.
struct TitleBoxOptions {
    bool foreground = false;  // the text takes the title's font colour (else the default black)
    bool text_margin = false;  // the title's margins again between the box and its text
};

/// The title's box (a Border with its colours, border and margins) holding its centred text.
markup::ElementPtr CreateTitleBox(const CTitle& title, const TitleBoxOptions& options);

}  // namespace plotwick::details
