#include "engine/core/names.h"

#include <gtest/gtest.h>

using namespace tessaline::engine;

TEST(Names, CaseMapsOnlyAsciiLetters) {
    EXPECT_EQ(nameUpper("abz_AZ09\xe4\xfc"), "ABZ_AZ09\xe4\xfc");
    EXPECT_EQ(nameLower("ABZ_az09\xc4"), "abz_az09\xc4");
}

TEST(Names, HashRotatesLeftBySevenThenAdds) {
    EXPECT_EQ(nameHash(""), 0u);
    EXPECT_EQ(nameHash("A"), 65u);
    EXPECT_EQ(nameHash("AB"), (65u << 7) + 66u);
    // After five bytes the first byte's bits wrap around: rotl(65, 35 mod 32 = 3) contributions.
    uint32_t h = 0;
    for (unsigned char c : std::string("ABCDEFGH"))
        h = ((h << 7) | (h >> 25)) + c;
    EXPECT_EQ(nameHash("ABCDEFGH"), h);
    EXPECT_TRUE(HashedName("Foo").matches(HashedName("FOO")));
    EXPECT_FALSE(HashedName("Foo").matches(HashedName("Fop")));
}
