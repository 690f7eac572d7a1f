#include <plotwick/render/render.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

#include <plotwick/render/details/layout_memory.hpp>
#include <plotwick/render/details/layout_tree.hpp>
#include <plotwick/render/details/modules.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/details/svg_writer.hpp>
#include <plotwick/render/details/text_measurer.hpp>

namespace plotwick::render {
namespace {

std::string Shown(double value) {
    std::string text;
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    details::AppendNumber(text, value, 3);
    return text;
}

void CheckOptions(const RenderOptions& options) {
    const auto check_side = [](const std::optional<double>& side, const char* name) {
        if (side && !(std::isfinite(*side) && *side >= 0))
            throw RenderError(std::string("RenderOptions.") + name + " must be a finite number of pixels, at least 0, not " +
                              Shown(*side));
    };
    check_side(options.Width, "Width");
    check_side(options.Height, "Height");
    if (!(std::isfinite(options.Scale) && options.Scale > 0))
        throw RenderError("RenderOptions.Scale must be a finite number above 0, not " + Shown(options.Scale));
}

details::LayoutOptions LayoutOptionsOf(const RenderOptions& options) {
    CheckOptions(options);
    return details::LayoutOptions{options.Width, options.Height, options.LayoutRounding, true};
}

// The laid-out tree and the picture's size: the root's slot.
details::LayoutNode LayoutTree(const markup::Element& root, const RenderOptions& options, Size* picture) {
    return details::LayoutTree(root, LayoutOptionsOf(options), details::ThreadTextMeasurer(), picture);
}

// The common part of two rectangles; where they do not meet, an empty one at the nearest place.
Rect Intersect(const Rect& a, const Rect& b) {
    const double left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
    const double right = std::min(a.X + a.Width, b.X + b.Width), bottom = std::min(a.Y + a.Height, b.Y + b.Height);
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

// Whole device pixels on each side, refused beyond the largest picture.
std::pair<int, int> DevicePixels(Size size, double scale) {
    const double width = std::ceil(size.Width * scale - 1e-6), height = std::ceil(size.Height * scale - 1e-6);
    if (!(width <= kMaxPictureSide) || !(height <= kMaxPictureSide))
        throw RenderError("the picture would be " + Shown(width) + " x " + Shown(height) +
                          " device pixels; neither side may exceed " + std::to_string(kMaxPictureSide));
    return {static_cast<int>(std::max(0.0, width)), static_cast<int>(std::max(0.0, height))};
}

// Every element of the laid-out tree with its rectangles, parents first, in tree order.
std::vector<ElementBounds> BoundsOf(const details::LayoutNode& tree, Size picture) {
    std::vector<ElementBounds> out;
    // A clip applies to the element and all its descendants.
    const auto walk = [&out](const details::LayoutNode& node, Rect visible, const auto& self) -> void {
        if (node.clip) visible = Intersect(visible, *node.clip);
        out.push_back({node.element, node.bounds, Intersect(visible, node.bounds)});
        for (const details::LayoutNode& child : node.children) self(child, visible, self);
    };
    walk(tree, Rect{0, 0, picture.Width, picture.Height}, walk);
    return out;
}

struct Picture {
    details::Scene scene;
    int device_width = 0, device_height = 0;  // whole pixels
};

// A laid-out tree to draw; `owned` the same tree where the drawing may take its paths (a tree
// drawn once).
struct Tree {
    const details::LayoutNode* node;
    details::LayoutNode* owned = nullptr;
};

// The scene of the laid-out tree at that scale, the background under it, and its size in whole
// pixels.
Picture BuildPicture(Tree tree, Size size, const RenderOptions& options, double scale, bool text_as_paths) {
    CheckOptions(options);
    Picture picture;
    std::tie(picture.device_width, picture.device_height) = DevicePixels(size, scale);
    details::SceneOptions scene_options{size.Width, size.Height, scale, options.Simplify, text_as_paths,
                                        options.ElementNames};
    picture.scene = tree.owned ? details::BuildScene(std::move(*tree.owned), scene_options)
                               : details::BuildScene(*tree.node, scene_options);
    if (options.Background) {
        const auto argb = static_cast<uint32_t>(*options.Background);
        const details::Paint paint{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                                   static_cast<uint8_t>(argb >> 16), static_cast<double>(argb >> 24) / 255};
        if (paint.alpha > 0) {
            details::Path area;
            details::AppendRect(area, {0, 0, picture.scene.width, picture.scene.height});
            picture.scene.ops.insert(picture.scene.ops.begin(), details::FillPath{std::move(area), paint, false});
        }
    }
    return picture;
}

void Write(std::ostream& out, const char* data, std::size_t size) {
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) throw RenderError("the picture could not be written to the stream");
}

std::string Svg(Tree tree, Size size, const RenderOptions& options) {
    const Picture picture = BuildPicture(tree, size, options, 1, options.TextAsPaths);
    std::string svg;
    details::WriteSvg(picture.scene, {options.Title, options.Description}, svg);
    return svg;
}

std::vector<std::uint8_t> Png(Tree tree, Size size, const RenderOptions& options) {
    const Picture picture = BuildPicture(tree, size, options, options.Scale, false);
    if (picture.device_width == 0 || picture.device_height == 0)
        throw RenderError("the picture is empty (" + std::to_string(picture.device_width) + " x " +
                          std::to_string(picture.device_height) + " pixels); a PNG needs at least one pixel");
    return details::Cairo().png(picture.scene, picture.device_width, picture.device_height);
}

std::vector<std::uint8_t> Pdf(Tree tree, Size size, const RenderOptions& options) {
    const Picture picture = BuildPicture(tree, size, options, 1, false);
    if (picture.scene.width <= 0 || picture.scene.height <= 0)
        throw RenderError("the picture is empty (" + Shown(picture.scene.width) + " x " + Shown(picture.scene.height) +
                          " pixels); a PDF page needs an area");
    return details::Cairo().pdf(picture.scene, options.Title, options.Description);
}

}  // namespace

std::string RenderSvg(const markup::Element& root, const RenderOptions& options) {
    Size size;
    details::LayoutNode tree = LayoutTree(root, options, &size);
    return Svg(Tree{&tree, &tree}, size, options);
}

void RenderSvg(const markup::Element& root, std::ostream& out, const RenderOptions& options) {
    const std::string svg = RenderSvg(root, options);
    Write(out, svg.data(), svg.size());
}

std::vector<std::uint8_t> RenderPng(const markup::Element& root, const RenderOptions& options) {
    Size size;
    details::LayoutNode tree = LayoutTree(root, options, &size);
    return Png(Tree{&tree, &tree}, size, options);
}

void RenderPng(const markup::Element& root, std::ostream& out, const RenderOptions& options) {
    const std::vector<std::uint8_t> png = RenderPng(root, options);
    Write(out, reinterpret_cast<const char*>(png.data()), png.size());
}

std::vector<std::uint8_t> RenderPdf(const markup::Element& root, const RenderOptions& options) {
    Size size;
    details::LayoutNode tree = LayoutTree(root, options, &size);
    return Pdf(Tree{&tree, &tree}, size, options);
}

void RenderPdf(const markup::Element& root, std::ostream& out, const RenderOptions& options) {
    const std::vector<std::uint8_t> pdf = RenderPdf(root, options);
    Write(out, reinterpret_cast<const char*>(pdf.data()), pdf.size());
}

std::vector<ElementBounds> Layout(const markup::Element& root, const RenderOptions& options) {
    return details::LayoutBounds(root, LayoutOptionsOf(options), details::ThreadTextMeasurer());
}

struct LaidOutTree::State {
    details::LayoutNode tree;
    Size size;
};

LaidOutTree::LaidOutTree(const markup::Element& root, const RenderOptions& options) : state_(std::make_unique<State>()) {
    state_->tree = LayoutTree(root, options, &state_->size);
}
LaidOutTree::LaidOutTree(LaidOutTree&&) noexcept = default;
LaidOutTree& LaidOutTree::operator=(LaidOutTree&&) noexcept = default;
// A laid-out tree is held while its pictures are drawn and then let go of, and what the caller
// lays out next (the command: the layout's warnings) takes the memory it held: its big arrays go
// back to the C library instead of being kept for the next layout on top of that (with any other
// layout arrays the process keeps at that moment).
LaidOutTree::~LaidOutTree() {
    if (!state_) return;
    state_.reset();
    details::ReleaseKeptArrays();
}

std::vector<ElementBounds> LaidOutTree::Bounds() const { return BoundsOf(state_->tree, state_->size); }
std::string LaidOutTree::Svg(const RenderOptions& options) const { return render::Svg(Tree{&state_->tree}, state_->size, options); }
std::vector<std::uint8_t> LaidOutTree::Png(const RenderOptions& options) const {
    return render::Png(Tree{&state_->tree}, state_->size, options);
}
std::vector<std::uint8_t> LaidOutTree::Pdf(const RenderOptions& options) const {
    return render::Pdf(Tree{&state_->tree}, state_->size, options);
}

}  // namespace plotwick::render
