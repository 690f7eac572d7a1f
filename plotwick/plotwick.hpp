#pragma once

// The public API: the markup kit, the library surface, the format function and the charts.
#include <plotwick/markup/element.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/values.hpp>
#include <plotwick/markup/xaml_writer.hpp>

#include <plotwick/core/apply_font.hpp>
#include <plotwick/core/axis.hpp>
#include <plotwick/core/checked.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/data_borders.hpp>
#include <plotwick/core/enumerations.hpp>
#include <plotwick/core/event.hpp>
#include <plotwick/core/font.hpp>
#include <plotwick/core/legend.hpp>
#include <plotwick/core/markup_host.hpp>
#include <plotwick/core/page.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/core/shared.hpp>
#include <plotwick/core/system_colors.hpp>
#include <plotwick/core/title.hpp>
#include <plotwick/core/transparent_color.hpp>

#include <plotwick/format/number_format.hpp>

#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/pie/chart_pie_xaml.hpp>
#include <plotwick/pie/convert_arc.hpp>
#include <plotwick/pie/slice.hpp>
#include <plotwick/pie/slice_borders.hpp>
#include <plotwick/pie/slice_other.hpp>
#include <plotwick/pie/slices.hpp>

#include <plotwick/line/chart_line.hpp>
#include <plotwick/line/chart_line_xaml.hpp>
#include <plotwick/line/data_point.hpp>
#include <plotwick/line/data_points.hpp>
#include <plotwick/line/series.hpp>
#include <plotwick/line/series_collection.hpp>

#include <plotwick/bar/bar.hpp>
#include <plotwick/bar/bar_axis.hpp>
#include <plotwick/bar/bars.hpp>
#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/bar/chart_single_bar_xaml.hpp>
