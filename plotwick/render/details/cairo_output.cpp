// The cairo module: pictures of pixels and PDF pages painted from a scene, and glyph outlines.
#include <cairo-pdf.h>
#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>  // std::unique_ptr
#include <string>
#include <vector>

#include <plotwick/render/details/cairo_painter.hpp>
#include <plotwick/render/details/cairo_text.hpp>
#include <plotwick/render/details/modules.hpp>
#include <plotwick/render/details/pdf_user_unit.hpp>
#include <plotwick/render/details/png_writer.hpp>
#include <plotwick/render/details/valid_utf8.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render::details {
namespace {

void Check(cairo_status_t status, const char* what) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw RenderError(std::string(what) + " failed: " + cairo_status_to_string(status));
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// cairo objects released however the painting ends: the painter may throw.
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextPtr = std::unique_ptr<cairo_t, ContextRelease>;

std::vector<std::uint8_t> Png(const Scene& scene, int width, int height) {
    const SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    {
        const ContextPtr cr(cairo_create(surface.get()));
        PaintScene(cr.get(), scene);
        Check(cairo_status(cr.get()), "painting the PNG");
    }
    return EncodePng(surface.get());
}

std::vector<std::uint8_t> Pdf(const Scene& scene, const std::string& title, const std::string& description) {
    std::vector<std::uint8_t> pdf;
    // One layout pixel is one PDF point; a page too large for readers in points is measured in
    // a larger unit, as many points as UserUnit says.
    const double unit = PdfUserUnit(scene.width, scene.height);
    const SurfacePtr surface(
        cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, scene.width / unit, scene.height / unit));
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, ValidUtf8(title).c_str());
    if (!description.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT, ValidUtf8(description).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "plotwick");
    cairo_status_t painted;
    {
        const ContextPtr cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), 1 / unit, 1 / unit);
        PaintScene(cr.get(), scene);
        cairo_show_page(cr.get());
        painted = cairo_status(cr.get());
    }
    cairo_surface_finish(surface.get());
    const cairo_status_t finished = cairo_surface_status(surface.get());
    Check(painted != CAIRO_STATUS_SUCCESS ? painted : finished, "painting the PDF");
    if (unit != 1 && !SetPdfUserUnit(pdf, unit))
        throw RenderError("writing the PDF failed: its page could not be given a UserUnit");
    return pdf;
}

void Outline(const ShapedText& text, std::size_t line, Point origin, double scale, Path& path) {
    if (line >= text.Lines.size()) return;
    // An unbounded target: cairo leaves out glyphs that lie well outside a bounded one.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);  // cr holds it
    cairo_translate(cr, origin.X, origin.Y);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 0, 0);
    CairoTextPainter painter(cr, true);
    text.Paint(painter, line);
    cairo_identity_matrix(cr);  // copy the outlines in device pixels
    cairo_path_t* outline = cairo_copy_path(cr);
    for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
        const cairo_path_data_t* d = &outline->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                path.verbs.push_back(Path::Verb::Move);
                path.points.push_back({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_LINE_TO:
                path.verbs.push_back(Path::Verb::Line);
                path.points.push_back({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_CURVE_TO:
                path.verbs.push_back(Path::Verb::Cubic);
                for (int k = 1; k <= 3; ++k) path.points.push_back({d[k].point.x, d[k].point.y});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                path.verbs.push_back(Path::Verb::Close);
                break;
        }
    }
    cairo_path_destroy(outline);
    cairo_destroy(cr);
}

std::atomic<plotwick::details::ParkedWorkers*> handed_workers{nullptr};

void ShareWorkers(plotwick::details::ParkedWorkers& workers) { handed_workers.store(&workers, std::memory_order_release); }

}  // namespace

plotwick::details::ParkedWorkers* HandedWorkers() noexcept { return handed_workers.load(std::memory_order_acquire); }

}  // namespace plotwick::render::details

extern "C" PLOTWICK_MODULE_ENTRY const plotwick::render::details::CairoModule* plotwick_cairo_module() {
    using namespace plotwick::render::details;
    static const CairoModule module{kModuleInterface, Png, Pdf, Outline, ShareWorkers};
    return &module;
}
