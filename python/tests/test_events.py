"""BeforeAxisStepCaption from Python: handlers rewrite captions, subscriptions end, exceptions pass."""

import gc
import re

import pytest

import plotwick


def line_chart():
    chart = plotwick.CChartLine.Create()
    chart.Series.Add().DataPoints.Add(10, 20)
    for axis in plotwick.me_Axis:
        chart.Axes(axis).Steps = 2
    return chart


def bar_chart():
    chart = plotwick.CChartSingleBar.Create()
    chart.BarAxis.Bars.Add().Value = 40
    chart.ValueAxis.Steps = 2
    return chart


def captions(tree_text):
    return re.findall(r'<TextBlock Text="([^"]*)"', tree_text)


@pytest.mark.parametrize(
    "make, expected_calls",
    [
        # The X axis first, then Y from the top down; a bar chart's value axis is its Y axis.
        (line_chart, [("axis_X", 0, "0"), ("axis_X", 1, "50"), ("axis_X", 2, "100"),
                      ("axis_Y", 0, "100"), ("axis_Y", 1, "50"), ("axis_Y", 2, "0")]),
        (bar_chart, [("axis_Y", 0, "100"), ("axis_Y", 1, "50"), ("axis_Y", 2, "0")]),
    ],
)
def test_handlers_see_every_step_and_rewrite_its_caption(make, expected_calls):
    for owner in ("chart", "generator"):
        chart = make()
        calls = []

        def handler(axis, step, caption):
            assert isinstance(axis, plotwick.me_Axis)
            calls.append((axis.name, step, caption))
            return None if step == 1 else f"<{caption}>"

        target = chart if owner == "chart" else chart.Xaml
        subscription = target.BeforeAxisStepCaption(handler)
        text = plotwick.to_xaml(chart.Xaml.ChartMarkup())
        assert calls == expected_calls, owner
        shown = captions(text)
        for _, step, caption in expected_calls:
            assert (caption if step == 1 else f"&lt;{caption}&gt;") in shown, owner
        subscription.Reset()
        assert not subscription.Active


def test_a_subscription_ends_when_reset_left_or_let_go_of():
    chart = line_chart()
    calls = []

    def handler(axis, step, caption):
        calls.append(step)

    subscription = chart.BeforeAxisStepCaption(handler)
    chart.Xaml.ChartMarkup()
    assert len(calls) == 6
    subscription.Reset()
    chart.Xaml.ChartMarkup()
    assert len(calls) == 6

    with chart.BeforeAxisStepCaption(handler):
        chart.Xaml.ChartMarkup()
    assert len(calls) == 12
    chart.Xaml.ChartMarkup()
    assert len(calls) == 12

    chart.BeforeAxisStepCaption(handler)  # not kept: ends at once
    gc.collect()
    chart.Xaml.ChartMarkup()
    assert len(calls) == 12


class Refused(Exception):
    pass


def test_an_exception_in_a_handler_reaches_the_caller_unchanged():
    for make in (line_chart, bar_chart):
        chart = make()
        raised = Refused("no captions today")

        def handler(axis, step, caption):
            if step == 1:
                raise raised

        subscription = chart.BeforeAxisStepCaption(handler)
        for build in (chart.Xaml.ChartMarkup, lambda: plotwick.render_svg(chart)):
            with pytest.raises(Refused) as caught:
                build()
            assert caught.value is raised
        subscription.Reset()
        assert chart.Xaml.ChartMarkup().TypeName == "Border"


def test_a_handler_returning_no_text_raises_type_error():
    chart = line_chart()
    with chart.BeforeAxisStepCaption(lambda axis, step, caption: 5):
        with pytest.raises(TypeError):
            chart.Xaml.ChartMarkup()


def test_a_reset_chart_no_longer_passes_on_its_old_generators_events():
    chart = line_chart()
    calls = []
    with chart.BeforeAxisStepCaption(lambda axis, step, caption: calls.append(step)):
        old = chart.Xaml
        chart.Reset()
        chart.Series.Add().DataPoints.Add(1, 1)
        old.ChartMarkup()
        assert calls == []
        chart.Xaml.ChartMarkup()
        assert len(calls) == 22  # the defaults: 10 steps on each axis
