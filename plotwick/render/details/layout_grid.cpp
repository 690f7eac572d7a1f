// The Grid: its children in cells of sized columns and rows (the sizing is grid_sizing's).
#include <algorithm>
#include <cmath>

#include <plotwick/render/details/grid_sizing.hpp>
#include <plotwick/render/details/layout_box.hpp>

namespace plotwick::render::details {
namespace {

// Lays its children out in two phases: measuring builds one axis for columns and one for rows from
// the tracks read at construction and feeds them the children's desired sizes group by group, and
// arranging takes the final track sizes from those same axes.
class GridBox final : public PanelBox {
public:
    GridBox(const markup::Element& element, const Box* parent, int32_t index) : PanelBox(element, parent, index) {
        using markup::details::CollectionKind;
        for (const auto& collection : element.Collections()) {
            switch (collection->Kind()) {
                case CollectionKind::ColumnDefinitions: ReadDefinitions(*collection, columns_); break;
                case CollectionKind::RowDefinitions: ReadDefinitions(*collection, rows_); break;
                case CollectionKind::Children: break;  // the layout tree's business
            }
        }
        // No definitions on a side: one star track.
        if (columns_.empty()) columns_.push_back({});
        // With at least one track on each side, Clamp can place a child even in a grid without
        // definitions.
        if (rows_.empty()) rows_.push_back({});
    }

private:
    void ReadProperties() override {
        ReadEach([this](const markup::Element::Property& property) { return ReadOwn(property); });
    }

    // A child's position after clamping, and the pass, 1 to 4, in which MeasureOverride measures
    // it.
    struct Cell {
        int32_t column, columns, row, rows;
        int group;
    };

    void ReadDefinitions(const markup::ElementCollection& definitions, std::vector<GridTrack>& tracks) {
        using markup::details::PropertyId;
        const std::string kind(definitions.Name());
        for (int32_t i = 0; i < definitions.Count(); ++i) {
            GridTrack track;
            const std::string where = kind + "[" + std::to_string(i) + "].";
            for (const markup::Element::Property& p : definitions.Items()[static_cast<std::size_t>(i)]->Properties()) {
                const std::string_view name = p.info->name;
                switch (p.info->id) {
                    case PropertyId::DefinitionWidth:
                    case PropertyId::DefinitionHeight:
                        track.length = std::get<markup::GridLength>(p.value);
                        if (track.length.Kind == markup::GridLength::Unit::Star) {
                            // The negated comparison makes NaN fail too; a weight of 0 is
                            // accepted.
                            if (!(track.length.Value >= 0) || !std::isfinite(track.length.Value))
                                Fail(where + std::string(name) + ": a star weight must be finite and not negative");
                        } else if (track.length.Kind == markup::GridLength::Unit::Pixel) {
                            track.length.Value = ReadLength(where + std::string(name), track.length.Value);
                        }
                        break;
                    case PropertyId::MinWidth:
                    case PropertyId::MinHeight:
                        track.min = ReadLength(where + std::string(name), std::get<double>(p.value));
                        break;
                    case PropertyId::MaxWidth:
                    case PropertyId::MaxHeight: {
                        const double max = std::get<double>(p.value);
                        if (std::isnan(max) || max < 0) Fail(where + std::string(name) + " must be a length or infinity");
                        // Infinity means no limit, and a maximum from kMaxLength up is turned into
                        // it.
                        track.max = max >= kMaxLength ? kInfinity : max;
                        break;
                    }
                    default:
                        Fail(where + std::string(name) + ": the renderer does not read this property of a definition");
                }
            }
            tracks.push_back(track);
        }
    }

    // Pulls a cell inside the grid: with 3 tracks, first 5 and count 4 become 2 and 1. The start
    // is cut before the span, which is limited by the tracks left from that start. Without at
    // least one track, first would become -1.
    static void Clamp(int32_t& first, int32_t& count, int32_t tracks) {
        first = std::min(first, tracks - 1);
        count = std::min(count, tracks - first);
    }

    // Measures one group's children against the track lengths known so far and adds their desired
    // sizes to both axes. The axes are told the group is finished after its last child, and also
    // when it is empty.
    void MeasureGroup(int group, GridAxis& x, GridAxis& y) {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const Cell& cell = cells_[i];
            if (cell.group != group) continue;
            // Group 2 cells lie in star rows whose height is known but are measured for width only.
            const Size space{x.MeasureLength(cell.column, cell.columns), y.MeasureLength(cell.row, cell.rows)};
            const Size desired = children_[i]->Measure(space);
            x.AddContent(cell.column, cell.columns, desired.Width);
            y.AddContent(cell.row, cell.rows, desired.Height);
        }
        x.FinishGroup();
        y.FinishGroup();
    }

    Size MeasureOverride(Size available) override {
        // Building the axes anew drops the content gathered by an earlier measure.
        x_.emplace(columns_, std::isinf(available.Width));
        y_.emplace(rows_, std::isinf(available.Height));
        GridAxis& x = *x_;
        GridAxis& y = *y_;
        cells_.clear();
        cells_.reserve(children_.size());
        bool group3_in_auto_row = false, has_group2 = false;
        for (const auto& child : children_) {
            Cell cell{child->column, child->column_span, child->row, child->row_span, 0};
            Clamp(cell.column, cell.columns, x.Count());
            Clamp(cell.row, cell.rows, y.Count());
            const bool star_x = x.SpansStar(cell.column, cell.columns);
            const bool star_y = y.SpansStar(cell.row, cell.rows);
            const bool auto_x = x.SpansAuto(cell.column, cell.columns);
            // A star column with an Auto row gives group 3, an Auto column with a star row gives
            // 2, and star on both sides gives 4. A span over both Auto and star columns counts as
            // star, so in a star row it lands in 4, not 2.
            if (!star_y) {
                cell.group = star_x ? 3 : 1;
                if (star_x && y.SpansAuto(cell.row, cell.rows)) group3_in_auto_row = true;
            } else {
                cell.group = (auto_x && !star_x) ? 2 : 4;
                has_group2 = has_group2 || cell.group == 2;
            }
            cells_.push_back(cell);
        }

        MeasureGroup(1, x, y);
        // Group 3 needs the star columns' widths, and its heights can enlarge Auto rows, which
        // changes what is left for star rows. Without group 2 the columns can be settled first and
        // the rows once. Group 2 needs the star rows' heights to size its Auto columns, so with it
        // the rows are resolved early and again after group 3.
        if (group3_in_auto_row && !has_group2) {
            x.ResolveStars(available.Width);
            MeasureGroup(3, x, y);
            y.ResolveStars(available.Height);
        } else {
            y.ResolveStars(available.Height);
            MeasureGroup(2, x, y);
            x.ResolveStars(available.Width);
            MeasureGroup(3, x, y);
            y.ResolveStars(available.Height);  // the Auto rows may have grown in group 3
        }
        MeasureGroup(4, x, y);
        return {x.Desired(), y.Desired()};
    }

    void ArrangeOverride(Size final_size) override {
        // Before the first measure there are no axes or cells to place children by.
        if (!x_) return;
        const std::vector<double> widths = x_->Final(final_size.Width, rounding);
        const std::vector<double> heights = y_->Final(final_size.Height, rounding);
        std::vector<double> xs(widths.size() + 1, 0), ys(heights.size() + 1, 0);
        // Running sums turn sizes into edges: widths 30, 50 and 20 give 0, 30, 80 and 100, so a
        // cell at column 1 spanning 2 starts at 30 and is 70 wide.
        for (std::size_t i = 0; i < widths.size(); ++i) xs[i + 1] = xs[i] + widths[i];
        for (std::size_t i = 0; i < heights.size(); ++i) ys[i + 1] = ys[i] + heights[i];
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const Cell& c = cells_[i];
            const auto at = [](const std::vector<double>& edges, int32_t k) { return edges[static_cast<std::size_t>(k)]; };
            children_[i]->Arrange({at(xs, c.column), at(ys, c.row), at(xs, c.column + c.columns) - at(xs, c.column),
                                   at(ys, c.row + c.rows) - at(ys, c.row)});
        }
    }

    std::vector<GridTrack> columns_, rows_;
    std::optional<GridAxis> x_, y_;
    // One entry per child in the order of children_, as the loops pair them by index.
    std::vector<Cell> cells_;
};

}  // namespace

Box* MakeGrid(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index) {
    return boxes.Make<GridBox>(element, parent, index);
}

}  // namespace plotwick::render::details
