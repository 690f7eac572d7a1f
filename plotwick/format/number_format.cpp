#include <plotwick/format/number_format.hpp>

#include <cmath>
#include <utility>

#include <plotwick/format/details/decimal_digits.hpp>
#include <plotwick/format/details/pattern.hpp>
#include <plotwick/format/details/write_section.hpp>

namespace plotwick {
namespace details {
namespace {

FormatSettings Compile(FormatSymbols symbols) {
    FormatSettings settings;
    settings.short_date = CompileDateSection(symbols.ShortDatePattern);
    settings.long_date = CompileDateSection(symbols.LongDatePattern);
    settings.medium_date = CompileDateSection(symbols.MediumDatePattern);
    settings.long_time = CompileDateSection(symbols.LongTimePattern);
    settings.medium_time = CompileDateSection(symbols.MediumTimePattern);
    settings.short_time = CompileDateSection(symbols.ShortTimePattern);
    settings.symbols = std::move(symbols);
    return settings;
}

// The one program-wide setting: a plain global, not per thread.
FormatSettings& MutableSettings() {
    static FormatSettings settings = Compile(FormatSymbols{});
    return settings;
}

// The last few patterns compiled on this thread. Compiled patterns do not depend on the
// symbols, so changing them needs no flush.
class PatternCache {
public:
    const CompiledPattern& Get(std::string_view pattern) {
        for (Entry& entry : entries_) {
            if (entry.filled && entry.pattern == pattern) return entry.compiled;
        }
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry.filled = false;  // stays empty if compiling throws
        entry.compiled = CompilePattern(pattern);
        entry.pattern.assign(pattern);
        entry.filled = true;
        return entry.compiled;
    }

private:
    struct Entry {
        bool filled = false;
        std::string pattern;
        CompiledPattern compiled;
    };
    std::array<Entry, 8> entries_;
    size_t next_ = 0;
};

std::string GeneralNumberText(double value, const FormatSymbols& symbols) {
    return GeneralText(DoubleDigits(std::fabs(value), 15), std::signbit(value), 15, symbols.DecimalSeparator);
}

// Section choice goes by the value itself: positive, negative or exactly zero, before any
// rounding, as the classic function does. So -0.001 with "0.0;(0.0)" reads "(0.0)", while with
// "0.0" it reads "0.0": the automatic minus shows only when a shown digit is not zero.
size_t SectionIndex(const CompiledPattern& compiled, double value) {
    size_t index = 0;
    if (compiled.section_count == 2) {
        index = value < 0 ? 1 : 0;
    } else if (compiled.section_count >= 3) {
        index = value > 0 ? 0 : value < 0 ? 1 : 2;
    }
    // An empty section falls back to the first.
    return compiled.sections[index].kind == Section::Kind::Empty ? 0 : index;
}

}  // namespace

const FormatSettings& CurrentFormatSettings() noexcept {
    return MutableSettings();
}

}  // namespace details

const FormatSymbols& CurrentFormatSymbols() noexcept {
    return details::CurrentFormatSettings().symbols;
}

void SetFormatSymbols(FormatSymbols symbols) {
    details::MutableSettings() = details::Compile(std::move(symbols));
}

std::string FormatNumber(double value, std::string_view pattern) {
    using details::CompiledPattern;
    using details::Section;
    // Not-finite values have no digits nor a date to show: they read as their general text
    // whatever the pattern.
    if (!std::isfinite(value)) return details::NonFiniteText(value);
    const details::FormatSettings& settings = details::CurrentFormatSettings();
    thread_local details::PatternCache cache;
    const CompiledPattern& compiled = cache.Get(pattern);
    switch (compiled.kind) {
        case CompiledPattern::Kind::GeneralNumber:
            return details::GeneralNumberText(value, settings.symbols);
        case CompiledPattern::Kind::Boolean:
            return std::string(value == 0 ? compiled.false_text : compiled.true_text);
        case CompiledPattern::Kind::Sections:
            break;
    }
    const size_t index = details::SectionIndex(compiled, value);
    const Section& section = compiled.sections[index];
    std::string out;
    switch (section.kind) {
        case Section::Kind::Empty:  // an empty first section: the general number
            return details::GeneralNumberText(value, settings.symbols);
        case Section::Kind::Date:
            details::AppendDate(section, value, settings, out);
            break;
        case Section::Kind::Number:
            // A negative value gets the automatic minus only when no negative section of its own
            // is used.
            details::AppendNumber(section, std::fabs(value), value < 0 && index != 1, settings.symbols, out);
            break;
    }
    return out;
}

bool IsDateFormat(std::string_view pattern) {
    const details::CompiledPattern compiled = details::CompilePattern(pattern);
    return compiled.kind == details::CompiledPattern::Kind::Sections &&
           compiled.sections[0].kind == details::Section::Kind::Date;
}

std::string SingleToText(float value) {
    if (!std::isfinite(value)) return details::NonFiniteText(value);
    return details::GeneralText(details::SingleDigits(std::fabs(value), 7), std::signbit(value), 7, ".");
}

std::string DoubleToText(double value) {
    if (!std::isfinite(value)) return details::NonFiniteText(value);
    return details::GeneralText(details::DoubleDigits(std::fabs(value), 15), std::signbit(value), 15, ".");
}

}  // namespace plotwick
