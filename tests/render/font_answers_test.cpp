// The font answers file on its own: what is remembered is found again by a later reader while its
// stamps hold, and never after one changed; keys and answers of any bytes survive the trip.
#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <plotwick/render/details/font_answers.hpp>
#include <plotwick/render/details/text_measurer.hpp>

namespace plotwick::render::details {
namespace {

namespace fs = std::filesystem;

std::string Numbered(const char* stem, std::size_t i) {
    std::string name(stem);
    name += std::to_string(i);
    return name;
}

class FontAnswersFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "plotwick-answers-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir_ = name;
        input_ = dir_ / "fonts.conf";
        std::ofstream(input_) << "<fontconfig/>";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File() const { return dir_ / "cache" / "answers"; }
    std::vector<std::string> Inputs() const { return {input_.string(), (dir_ / "not-there").string()}; }

    static FontAnswer Answer(const std::string& family) {
        FontAnswer answer;
        answer.family = family;
        answer.pattern = family + ":file=/x/" + family + ".ttf:index=0";
        answer.file = "/x/" + family + ".ttf";
        answer.index = 3;
        answer.features = "kern,-liga";
        answer.direct = true;
        return answer;
    }

    fs::path dir_, input_;
};

TEST_F(FontAnswersFile, AnswersOfAnyBytesAreFoundByALaterReader) {
    const std::string keys[] = {std::string("DejaVu Sans\0\x01\x02", 14), "tab\there", "line\nbreak", "back\\slash\\x41",
                                "Ünïcödé, Sans"};
    {
        FontAnswers answers(File().string());
        for (const std::string& key : keys) answers.Remember(key, Answer(key.substr(0, 4)), Inputs());
        answers.Flush();
    }
    FontAnswers later(File().string());
    ASSERT_TRUE(later.Loaded());
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const auto found = later.Find(key);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, Answer(key.substr(0, 4)));
    }
    EXPECT_FALSE(later.Find("Another").has_value());
}

TEST_F(FontAnswersFile, AChangedOrCreatedInputMakesTheFileStale) {
    struct Change {
        const char* name;
        std::function<void(const fs::path& dir)> make;
    };
    const Change changes[] = {
        {"an input rewritten", [](const fs::path& dir) { std::ofstream(dir / "fonts.conf") << "<fontconfig><dir>/x</dir></fontconfig>"; }},
        {"a missing input created", [](const fs::path& dir) { fs::create_directory(dir / "not-there"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        fs::remove_all(dir_ / "not-there");
        {
            FontAnswers answers(File().string());
            answers.Remember("Arial", Answer("Liberation Sans"), Inputs());
        }
        ASSERT_TRUE(FontAnswers(File().string()).Find("Arial").has_value());
        change.make(dir_);
        FontAnswers later(File().string());
        EXPECT_FALSE(later.Loaded());
        EXPECT_FALSE(later.Find("Arial").has_value());
    }
}

// A reader that learns an answer writes back the ones it read and never asked for, whole; a file
// whose checksum holds but one of whose answers is not as written is ignored as a whole.
TEST_F(FontAnswersFile, WhatWasReadIsWrittenBackWholeAndABadAnswerSpoilsTheFile) {
    const std::string families[] = {"Alpha", "Beta", "Gamma"};
    {
        FontAnswers answers(File().string());
        for (const std::string& family : families) answers.Remember(family, Answer(family), Inputs());
        answers.Flush();
    }
    {
        FontAnswers reader(File().string());
        reader.Remember("Delta", Answer("Delta"), Inputs());
        reader.Flush();
    }
    {
        FontAnswers later(File().string());
        for (const std::string& family : {families[0], families[1], families[2], std::string("Delta")}) {
            SCOPED_TRACE(family);
            const auto found = later.Find(family);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, Answer(family));
        }
    }

    // Beta's face index made a word, and the checksum made to match again.
    std::string text;
    {
        std::ifstream in(File(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t beta = text.find("answer\tBeta\t");
    ASSERT_NE(beta, std::string::npos);
    const std::size_t index = text.find("\t3\t", beta);
    ASSERT_NE(index, std::string::npos);
    text.replace(index, 3, "\tx\t");
    text.resize(text.rfind('\n', text.size() - 2) + 1);
    uint64_t hash = 14695981039346656037ull;  // FNV-1a, the file's checksum
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char sum[32];
    std::snprintf(sum, sizeof sum, "sum %016llx\n", static_cast<unsigned long long>(hash));
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text << sum;
    FontAnswers spoilt(File().string());
    EXPECT_FALSE(spoilt.Loaded());
    EXPECT_FALSE(spoilt.Find("Alpha").has_value());
}

// A tree of ever new families must not rewrite the file for each: past the first few, answers
// wait for Flush; the oldest answers go past the bound.
TEST_F(FontAnswersFile, WritesAreFewAndTheFileIsBounded) {
    const std::size_t count = FontAnswers::kMaxAnswers + 20;
    FontAnswers answers(File().string());
    for (std::size_t i = 0; i < count; ++i) answers.Remember(Numbered("F", i), Answer("F"), Inputs());
    {
        FontAnswers early(File().string());
        EXPECT_TRUE(early.Find(Numbered("F", FontAnswers::kImmediateWrites - 1)).has_value());
        EXPECT_FALSE(early.Find(Numbered("F", FontAnswers::kImmediateWrites)).has_value());
    }
    answers.Flush();
    FontAnswers later(File().string());
    EXPECT_FALSE(later.Find("F0").has_value());
    EXPECT_TRUE(later.Find(Numbered("F", count - 1)).has_value());
    EXPECT_TRUE(later.Find(Numbered("F", count - FontAnswers::kMaxAnswers)).has_value());
}

// Each thread looks up a bounded number of family lists; the texts of further ones are shaped in
// the default family.
TEST(FamilyLists, AThreadLooksUpABoundedNumberOfThem) {
    std::string late, fresh;
    std::thread([&] {
        TextStyle style;
        TextRequest request;
        request.Text = "Q";
        request.Style = &style;
        for (std::size_t i = 0; i < kMaxFamilyLists; ++i) {
            style.Family = Numbered("No Such Family ", i);
            ThreadTextMeasurer().Shape(request);
        }
        style.Family = "DejaVu Serif";
        late = ThreadTextMeasurer().Shape(request)->MeasuredFamily;
    }).join();
    std::thread([&] {
        TextStyle style;
        style.Family = "DejaVu Serif";
        TextRequest request;
        request.Text = "Q";
        request.Style = &style;
        fresh = ThreadTextMeasurer().Shape(request)->MeasuredFamily;
    }).join();
    EXPECT_EQ(fresh, "DejaVu Serif");
    EXPECT_EQ(late, "DejaVu Sans");
}

}  // namespace
}  // namespace plotwick::render::details
