// The GS1 element record: equality, hashing, copies with a field replaced and display text.
#include "barcode/Gs1Element.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using Orvane::Barcode::Gs1Element;

TEST(Gs1Element, EqualityHashAndCopies)
{
    const Gs1Element element("21", "ABC");
    EXPECT_EQ(element, Gs1Element("21", "ABC"));
    EXPECT_NE(element, Gs1Element("21", "ABD"));
    EXPECT_NE(element, Gs1Element("10", "ABC"));
    // The fields do not run into each other.
    EXPECT_NE(Gs1Element("21", "0ABC"), Gs1Element("210", "ABC"));

    const std::unordered_set<Gs1Element> set{element, Gs1Element("21", "ABC"), Gs1Element("10", "ABC")};
    EXPECT_EQ(set.size(), 2U);
    EXPECT_EQ(std::hash<Gs1Element>{}(element), std::hash<Gs1Element>{}(Gs1Element("21", "ABC")));

    EXPECT_EQ(element.WithData("XYZ"), Gs1Element("21", "XYZ"));
    EXPECT_EQ(element.WithAi("10"), Gs1Element("10", "ABC"));
    EXPECT_EQ(element.Data(), "ABC");
}

TEST(Gs1Element, DisplayText)
{
    EXPECT_EQ(Gs1Element("01", "04600000000008").ToString(), "Gs1Element { Ai = 01, Data = 04600000000008 }");
}

}
