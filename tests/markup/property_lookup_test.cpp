#include <gtest/gtest.h>

#include <string>

#include <plotwick/markup/details/types.hpp>

namespace plotwick::markup::details {
namespace {

// Property names are found through a hash index: every name of every type must be found as
// itself (and be the entry of its id), and names that differ in one character, in case or in
// length must not.
TEST(PropertyLookup, FindsEveryPropertyOfEveryTypeAndNothingElse) {
    for (std::size_t t = 0; t < kTypeCount; ++t) {
        const TypeInfo& of_id = TypeOf(static_cast<TypeId>(t));
        SCOPED_TRACE(of_id.name);
        const TypeInfo* type = FindType(of_id.name);
        ASSERT_EQ(type, &of_id);
        ASSERT_FALSE(type->properties.empty());
        for (const PropertyInfo* property : type->properties) {
            SCOPED_TRACE(property->name);
            EXPECT_EQ(FindProperty(*type, property->name), property);
            EXPECT_EQ(&PropertyOf(property->id), property);
            const std::string name(property->name);
            std::string lower = name;
            lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
            std::string longer = name;
            longer += 's';
            std::string other_first = name;
            other_first[0] = 'x';
            for (const std::string& near : {lower, longer, name.substr(0, name.size() - 1), other_first})
                EXPECT_EQ(FindProperty(*type, near), nullptr) << near;
        }
        EXPECT_EQ(FindProperty(*type, ""), nullptr);
    }
    EXPECT_EQ(FindType(""), nullptr);
    EXPECT_EQ(FindType("border"), nullptr);
}

}  // namespace
}  // namespace plotwick::markup::details
