/*
 * Turns the rectangles of a laid-out chart into findings about overlapping captions, cut captions,
 * a cut legend and a chart larger than its picture, and words their messages. A cut shows as a
 * visible rectangle smaller than the element's bounds, and comparisons allow half a pixel. The
 * caption and legend checks append to the caller's list and leave cuts at the picture's edge to
 * the chart-size check. That check has to run first, because its result decides whether the caller
 * asks for cut captions at all.
 */
#include <plotwick/fit/details/findings.hpp>

#include <algorithm>
#include <cmath>

#include <plotwick/format/number_format.hpp>

namespace plotwick::fit::details {
namespace {

constexpr double kTolerance = 0.5;  // px: less is rounding, not a cut or an overlap

// The shared width and height must both exceed the tolerance. Boxes spanning 0 to 40 and 39.7 to
// 80 share 0.3 px and do not count; boxes that lie apart give a negative length.
bool Overlap(const render::Rect& a, const render::Rect& b) {
    return std::min(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X) > kTolerance &&
           std::min(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y) > kTolerance;
}

bool Inside(const render::Rect& rect, render::Size picture) {
    return rect.X >= -kTolerance && rect.Y >= -kTolerance && rect.X + rect.Width <= picture.Width + kTolerance &&
           rect.Y + rect.Height <= picture.Height + kTolerance;
}

bool Smaller(const render::Rect& visible, const render::Rect& bounds) {
    return visible.Width < bounds.Width - kTolerance || visible.Height < bounds.Height - kTolerance;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three names read "a, b and c", two read "a and b".
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// A length to a tenth of a pixel.
std::string Length(double length) {
    // 412.34 becomes 4123 tenths, then 412.3.
    return DoubleToText(std::nearbyint(length * 10) / 10);
}

}  // namespace

std::string Counted(int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string Px(double length) {
    return Length(length) + " px";
}

std::string AxisValue(const CAxis& axis, double value, bool dates) {
    // Values beyond the dates the format function can show are written as plain numbers, even on a
    // date axis.
    if ((dates || IsDateFormat(axis.DisplayFormat())) && value > -657435 && value < 2958466)
        return FormatNumber(value, "yyyy-mm-dd");
    return DoubleToText(value);
}

void CaptionFindings(const std::vector<CaptionGroup>& groups, const LaidOut& layout, bool cuts, std::vector<Finding>& out) {
    // Every caption's visible box, swept from the left for overlaps.
    struct Box {
        render::Rect rect;
        std::size_t group;
        bool overlaps = false;
    };
    std::vector<Box> boxes;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const markup::ElementPtr& caption : groups[g].captions) {
            // A caption with no visible area cannot run into another, so it takes no part in the
            // sweep.
            const render::Rect& visible = layout.Of(caption).Visible;
            if (visible.Width > 0 && visible.Height > 0) boxes.push_back({visible, g});
        }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.rect.X < b.rect.X; });
    // Sorting by left edge lets the inner loop stop at the first box that starts at or past this
    // one's right edge: a box at 10 that is 30 wide is compared only with those starting before
    // 40. Both boxes are marked, so each caption counts once however many it meets, and groups are
    // compared with one another too.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].rect.X < boxes[i].rect.X + boxes[i].rect.Width; ++j)
            if (Overlap(boxes[i].rect, boxes[j].rect)) boxes[i].overlaps = boxes[j].overlaps = true;

    for (std::size_t g = 0; g < groups.size(); ++g) {
        const CaptionGroup& group = groups[g];
        const int64_t overlapping =
            std::count_if(boxes.begin(), boxes.end(), [g](const Box& box) { return box.group == g && box.overlaps; });
        int64_t cut = 0;
        for (std::size_t i = 0; i < group.captions.size(); ++i) {
            const render::ElementBounds& laid = layout.Of(group.captions[i]);
            if (!Inside(laid.Bounds, layout.PictureSize())) continue;  // the picture's cut, told apart
            // A caption that trims its text can be fully visible within its bounds, so only its
            // untrimmed width reveals the loss. Sizes in full match captions by index.
            const bool trimmed = i < group.full.size() && group.full[i].Width > laid.Bounds.Width + kTolerance;
            if (trimmed || Smaller(laid.Visible, laid.Bounds)) ++cut;
        }
        // The singular is made by dropping the noun's last letter, so a group's noun must be a
        // plural in plain "s".
        if (overlapping > 0)
            out.push_back({FindingKind::CaptionsOverlap, group.member,
                           Counted(overlapping, group.noun.substr(0, group.noun.size() - 1) + " overlaps", group.noun + " overlap") +
                               " other captions; " + group.advice,
                           overlapping});
        if (cuts && cut > 0)
            out.push_back({FindingKind::CaptionsCut, group.member,
                           Counted(cut, group.noun.substr(0, group.noun.size() - 1) + " is", group.noun + " are") +
                               " cut by " + (cut == 1 ? "its " : "their ") + group.cell + "; " + group.advice,
                           cut});
    }
}

void LegendFinding(const ChartParts& parts, const LaidOut& layout, std::string_view width_member,
                   std::string_view narrow, std::string_view height_member, std::string_view low,
                   std::vector<Finding>& out) {
    // Gathered over all the texts, so the legend gives at most one finding for each direction, and
    // may give both.
    bool across = false, down = false;
    for (const markup::ElementPtr& text : parts.legend_texts) {
        const render::ElementBounds& laid = layout.Of(text);
        if (!Inside(laid.Bounds, layout.PictureSize())) continue;  // the picture's cut
        across = across || laid.Visible.Width < laid.Bounds.Width - kTolerance;
        down = down || laid.Visible.Height < laid.Bounds.Height - kTolerance;
    }
    if (across) out.push_back({FindingKind::LegendCut, std::string(width_member), "the legend is cut: " + std::string(narrow), 1});
    if (down) out.push_back({FindingKind::LegendCut, std::string(height_member), "the legend is cut: " + std::string(low), 1});
}

std::vector<markup::ElementPtr> Joined(const markup::ElementPtr& first, const std::vector<markup::ElementPtr>& rest) {
    std::vector<markup::ElementPtr> all{first};
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

std::optional<Finding> ChartCutFinding(const LaidOut& layout, const render::Rect& own,
                                       const std::vector<NamedPart>& named, std::string_view width_member,
                                       std::string_view height_member) {
    const render::Size picture = layout.PictureSize();
    const bool too_wide = own.Width > picture.Width + kTolerance;
    const bool too_high = own.Height > picture.Height + kTolerance;
    if (!too_wide && !too_high) return std::nullopt;
    std::vector<std::string> cut;
    for (const NamedPart& part : named)
        for (const markup::ElementPtr& element : part.elements) {
            const render::ElementBounds& laid = layout.Of(element);
            if (Smaller(laid.Visible, laid.Bounds)) {
                // One cut element is enough to name the part, and leaving the loop keeps the name
                // from being listed twice.
                cut.push_back(part.name);
                break;
            }
        }
    std::string message = "the chart is " + Length(own.Width) + " x " + Px(own.Height) + ", larger than the " +
                          Length(picture.Width) + " x " + Px(picture.Height) + " picture";
    // "the legend is cut", "the X axis's captions are cut".
    const bool one = cut.size() == 1 && cut.front().back() != 's';
    if (!cut.empty()) message += ": " + Listed(cut) + (one ? " is" : " are") + " cut";
    message += "; make it smaller, or use \"Fit\"";
    // When the chart is both too wide and too high, the width's member is named. The count may be
    // 0 if no named part is cut.
    return Finding{FindingKind::ChartCut, std::string(too_wide ? width_member : height_member), message,
                   static_cast<int64_t>(cut.size())};
}

}  // namespace plotwick::fit::details
