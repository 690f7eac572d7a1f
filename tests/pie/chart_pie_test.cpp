#include <plotwick/pie/chart_pie.hpp>

#include <gtest/gtest.h>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/xaml_writer.hpp>

#include "pie_test_support.hpp"

namespace plotwick {
namespace {

using test::PieOf;

TEST(ChartPie, NewChartDefaults) {
    const auto pie = CChartPie::Create();
    EXPECT_EQ(pie->DiameterPx(), 100);
    EXPECT_FALSE(pie->Doughnut());
    EXPECT_EQ(pie->Slices()->Count(), 0);
    EXPECT_EQ(pie->Slices()->TotalDegrees(), 0);
    EXPECT_EQ(pie->Title()->Caption(), "New Chart");
    EXPECT_EQ(pie->Page()->ChartBorderPx(), 1);
    EXPECT_TRUE(pie->Legend()->Visible());
    ASSERT_NE(pie->Xaml(), nullptr);
    EXPECT_EQ(pie->Xaml(), pie->Xaml());
    EXPECT_NE(CChartPie::Create()->Slices(), pie->Slices());
}

TEST(ChartPie, ResetMakesNewObjectsAndKeepsDoughnut) {
    const auto pie = PieOf({90, 90});
    pie->Doughnut(true);
    pie->DiameterPx(300);
    pie->Title()->Caption("Before");
    const auto old_slices = pie->Slices();
    const auto old_page = pie->Page();
    const auto old_title = pie->Title();
    const auto old_legend = pie->Legend();
    const auto old_xaml = pie->Xaml();
    // What a host binds by reference is its own copy, not a slot that Reset refills.
    const auto& held_slices = pie->Slices();
    const auto& held_xaml = pie->Xaml();

    pie->Reset();
    EXPECT_EQ(held_slices, old_slices);
    EXPECT_EQ(held_xaml, old_xaml);
    EXPECT_EQ(pie->DiameterPx(), 100);
    EXPECT_TRUE(pie->Doughnut());
    EXPECT_EQ(pie->Slices()->Count(), 0);
    EXPECT_EQ(pie->Title()->Caption(), "New Chart");
    EXPECT_NE(pie->Slices(), old_slices);
    EXPECT_NE(pie->Page(), old_page);
    EXPECT_NE(pie->Title(), old_title);
    EXPECT_NE(pie->Legend(), old_legend);
    EXPECT_NE(pie->Xaml(), old_xaml);
    EXPECT_EQ(pie->Xaml(), pie->Xaml());

    // The old objects keep their contents, apart from the chart.
    EXPECT_EQ(old_slices->Count(), 2);
    EXPECT_EQ(old_title->Caption(), "Before");
    // The new list counts its AddedIDs from the start again.
    EXPECT_EQ(pie->Slices()->Add()->AddedID(), 1);
    EXPECT_EQ(old_slices->Add()->AddedID(), 3);

    pie->Doughnut(false);
    pie->Reset();
    EXPECT_FALSE(pie->Doughnut());
}

TEST(ChartPie, OldGeneratorBuildsFromTheChartsNewSettings) {
    const auto pie = PieOf({90, 90});
    const auto old_xaml = pie->Xaml();
    pie->Reset();
    pie->Slices()->Add()->Degrees(45);
    pie->DiameterPx(80);
    const auto tree = test::Parts(old_xaml->ChartMarkup());
    EXPECT_EQ(tree.canvas->GetNumber("Width"), 80);
    EXPECT_EQ(test::ChildrenOfType(*tree.canvas, "Path").size(), 1u);
}

TEST(ChartPie, NothingLeaksAndAKeptGeneratorBuildsAlone) {
    std::weak_ptr<CChartPie> chart;
    std::weak_ptr<CChartPieXaml> generator, old_generator;
    std::weak_ptr<CSlices> slices;
    std::shared_ptr<CChartPieXaml> kept;
    {
        const auto pie = PieOf({120, 240});
        chart = pie;
        generator = pie->Xaml();
        slices = pie->Slices();
        pie->Xaml()->ChartMarkup();
        EXPECT_EQ(markup::GetMarkupContext().RegisteredHandlerObject(), pie->Xaml());
        old_generator = pie->Xaml();
        pie->Reset();
        pie->Slices()->Add()->Degrees(90);
        pie->Xaml()->ChartMarkup();
        generator = pie->Xaml();
        kept = pie->Xaml();
    }
    // The chart is gone; its settings live on with the generator, which still builds.
    EXPECT_TRUE(chart.expired());
    EXPECT_TRUE(old_generator.expired());
    EXPECT_TRUE(slices.expired());
    const auto tree = test::Parts(kept->ChartMarkup());
    EXPECT_EQ(test::ChildrenOfType(*tree.canvas, "Path").size(), 1u);

    kept.reset();
    EXPECT_TRUE(generator.expired());
    // The markup context does not keep the generator alive.
    EXPECT_EQ(markup::GetMarkupContext().RegisteredHandlerObject(), nullptr);
}

TEST(ChartPie, TreesOutliveTheirChart) {
    markup::ElementPtr page;
    std::weak_ptr<CChartPie> chart;
    {
        const auto pie = PieOf({90, 270});
        chart = pie;
        page = pie->Xaml()->ChartMarkup();
    }
    EXPECT_TRUE(chart.expired());
    EXPECT_NE(markup::ToXaml(page).find("Name=\"Slice2\""), std::string::npos);
}

}  // namespace
}  // namespace plotwick
