/*
 * Checks the planet file's decoding at two levels. The first tests hand single records straight to
 * the decoder, built byte by byte or by the fixture's encoder, and look at offsets, byte order,
 * large values and name lengths. The others write a whole file to a scratch directory, load it as
 * a run does and look records up by entry, which covers short, overlong and sparse files. These
 * share one snapshot per test, and each load overwrites it.
 */
#include "league/planet_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "testing/league_fixture.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::FixturePlanet;

// Stores the low byte first whatever the host's byte order, so the expected layout does not lean
// on the decoder under test.
void put_32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
    at[2] = static_cast<unsigned char>(value >> 16);
    at[3] = static_cast<unsigned char>(value >> 24);
}

TEST(DecodePlanetRecord, ReadsEveryFieldAtItsOffsetLittleEndian) {
    unsigned char bytes[kPlanetRecordSize];
    std::memset(bytes, 0xEE, sizeof bytes);  // the bytes nobody interprets must not show anywhere
    for (int i = 0; i < kEmpireSlots; ++i) {
        // Offsets are written out here instead of shared with the decoder, so a wrong constant
        // there shows up. The last slot starts at 2 + 31 * 24 = 746 and ends at 776, just before
        // the scores.
        unsigned char* name = bytes + 2 + 31 * i;
        name[0] = static_cast<unsigned char>(i + 1);
        // Slot 0 holds "A", slot 1 "BB", up to 25 times 'Y' in slot 24: a name taken from the
        // wrong slot differs in both length and letter.
        for (int c = 0; c <= i; ++c) name[1 + c] = static_cast<unsigned char>('A' + i);
        // The four bytes differ by place and the low one by slot: slot 5's score is stored as 05
        // 03 02 01. Swapped bytes, a neighbouring slot or another table's value would all fail.
        put_32(bytes + 777 + 4 * i, 0x01020300u + static_cast<std::uint32_t>(i));
        put_32(bytes + 877 + 4 * i, 0x11121300u + static_cast<std::uint32_t>(i));
        put_32(bytes + 977 + 4 * i, 0x21222300u + static_cast<std::uint32_t>(i));
    }
    bytes[1177] = 0xCA;  // 1994
    bytes[1178] = 0x07;
    bytes[1179] = 10;
    bytes[1180] = 0;
    // 0x010E needs both bytes; the low one alone would give 14.
    bytes[1181] = 0x0E;
    bytes[1182] = 0x01;  // 270: dates are taken as stored

    // Left uninitialized, so the name comparisons below hold only if the decoder writes each
    // terminator itself.
    PlanetRecord record;
    decode_planet_record(bytes, record);
    for (int i = 0; i < kEmpireSlots; ++i) {
        EXPECT_EQ(std::string(record.empire_name[i]),
                  std::string(static_cast<std::size_t>(i + 1), static_cast<char>('A' + i)));
        EXPECT_EQ(record.score[i], 0x01020300u + static_cast<std::uint32_t>(i));
        EXPECT_EQ(record.regions[i], 0x11121300u + static_cast<std::uint32_t>(i));
        EXPECT_EQ(record.net_worth[i], 0x21222300u + static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(record.year, 1994);
    EXPECT_EQ(record.month, 10);
    EXPECT_EQ(record.day, 270);
}

TEST(DecodePlanetRecord, ValuesFromTwoToTheThirtyFirstUpAreLargePositive) {
    FixturePlanet planet;
    planet.year = 0xFFFF;
    // The values after the name are score, regions, net worth and the length byte to store; with
    // -1 the name decodes at its own length. Slots 0 and 24 are the two ends of each table.
    planet.slots[0] = {"Big", 0x80000000u, 0xFFFFFFFFu, 0x80000001u, -1};
    planet.slots[24] = {"Last", 4294967294u, 2147483648u, 3000000000u, -1};
    const std::string encoded = testing::encode_planet_record(planet);
    // The copy below takes a full record's bytes from the string, so a shorter one has to stop the
    // test here.
    ASSERT_EQ(encoded.size(), kPlanetRecordSize);
    unsigned char bytes[kPlanetRecordSize];
    std::memcpy(bytes, encoded.data(), sizeof bytes);
    PlanetRecord record;
    decode_planet_record(bytes, record);
    EXPECT_EQ(record.score[0], 2147483648u);
    EXPECT_EQ(record.regions[0], 4294967295u);
    EXPECT_EQ(record.net_worth[0], 2147483649u);
    EXPECT_EQ(record.score[24], 4294967294u);
    EXPECT_EQ(record.regions[24], 2147483648u);
    EXPECT_EQ(record.net_worth[24], 3000000000u);
    EXPECT_EQ(record.year, 65535);
    EXPECT_STREQ(record.empire_name[24], "Last");
}

TEST(DecodePlanetRecord, NameLengthsBeyondTheSlotAreCutToThirty) {
    FixturePlanet planet;
    planet.filler = 'z';
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    // Stored lengths of 255, 31 and 200 all come out as 30 characters, and 0 gives an empty name
    // whatever the slot holds. Slot 1's four letters are followed by 26 filler characters, because
    // the length byte decides where a name ends, not the text.
    planet.slots[0] = {thirty, 0, 1, 0, 255};
    planet.slots[1] = {"next", 0, 1, 0, 31};  // its own length byte follows slot 0's 30 characters
    planet.slots[2] = {"short", 0, 1, 0, 0};
    planet.slots[24] = {thirty, 0, 1, 0, 200};  // the last slot: beyond it lie the score fields
    const std::string encoded = testing::encode_planet_record(planet);
    unsigned char bytes[kPlanetRecordSize];
    std::memcpy(bytes, encoded.data(), sizeof bytes);
    PlanetRecord record;
    decode_planet_record(bytes, record);
    EXPECT_EQ(std::string(record.empire_name[0]), thirty);
    EXPECT_EQ(std::string(record.empire_name[1]), "nextzzzzzzzzzzzzzzzzzzzzzzzzzz");
    EXPECT_EQ(std::string(record.empire_name[2]), "");
    EXPECT_EQ(std::string(record.empire_name[24]), thirty);
}

// Gives each test a scratch directory and a snapshot of its own, with helpers that build a file
// and load it through the same function the run uses.
class PlanetFileTest : public ::testing::Test {
protected:
    // Records for nodes 1 to 3, each dated a different year.
    std::string three_records() {
        std::map<int, FixturePlanet> planets;
        for (int node = 1; node <= 3; ++node) {
            FixturePlanet planet;
            planet.year = static_cast<std::uint16_t>(1990 + node);
            // The slot used equals the node number, so a record found under the wrong entry has
            // its empire in the wrong slot as well as the wrong year.
            planet.slots[node] = {"Empire " + std::to_string(node), 1, 2, 3, -1};
            planets[node] = planet;
        }
        return testing::planet_file_bytes(planets);
    }

    // The file as the run takes it in, at its start.
    const PlanetFile& loaded(const std::string& file_bytes) {
        scratch_.write("DATA/PLANET.BRE", file_bytes);
        InputFile file;
        EXPECT_TRUE(open_input_file(file, scratch_.file("DATA/PLANET.BRE").c_str(), false));
        EXPECT_TRUE(load_planet_file(file, *planets_));
        close_input_file(file);
        return *planets_;
    }

    // Loads the file anew on each call, replacing what an earlier reference from loaded() shows.
    bool has_record(const std::string& file_bytes, int entry) { return planet_record(loaded(file_bytes), entry); }

    testing::ScratchDirectory scratch_;
    // Some 645,000 bytes, kept on the heap; make_unique zeroes it, so it starts with no records.
    std::unique_ptr<PlanetFile> planets_ = std::make_unique<PlanetFile>();
};

TEST_F(PlanetFileTest, RecordKBelongsToNodeKPlusOne) {
    const std::string bytes = three_records();
    ASSERT_EQ(bytes.size(), 3 * kPlanetRecordSize);
    const PlanetFile& file = loaded(bytes);
    // Out of order and after a miss: every record is its own entry's.
    for (int k : {2, 0, 3, 1, -1, 0}) {
        // Entry 3 is the first past the end and -1 lies before the start; entry 0 is asked for
        // twice to show that a lookup changes nothing.
        const PlanetRecord* record = planet_record(file, k);
        EXPECT_EQ(record != nullptr, k >= 0 && k < 3) << k;
        if (record) {
            EXPECT_EQ(record->year, 1991 + k);
            EXPECT_EQ(record->regions[k + 1], 2u);
            EXPECT_EQ(std::string(record->empire_name[k + 1]), "Empire " + std::to_string(k + 1));
        }
    }
    // An index this far out has to be refused by the range check before it is used to form an
    // address.
    EXPECT_EQ(planet_record(file, 2000000000), nullptr);
}

TEST_F(PlanetFileTest, AnIncompleteLastRecordIsNoRecord) {
    std::string bytes = three_records();
    // 4343 bytes are left: entries 0 and 1 are whole, while entry 2 has 1447 of its 1448 bytes.
    bytes.pop_back();
    EXPECT_TRUE(has_record(bytes, 1));
    EXPECT_FALSE(has_record(bytes, 2));
    EXPECT_FALSE(has_record("", 0));
}

// Only the table's nodes have records: a longer file, or one that never ends, is read no
// further than the last node's record.
TEST_F(PlanetFileTest, IsReadNoFurtherThanTheLastNodesRecord) {
    std::map<int, FixturePlanet> planets;
    planets[kNodeTableSize].year = 2026;
    // One node more than the table holds; its year would betray a record read past the limit.
    planets[kNodeTableSize + 1].year = 1999;
    const PlanetFile& file = loaded(testing::planet_file_bytes(planets));
    EXPECT_EQ(file.size, kNodeTableSize * kPlanetRecordSize);
    const PlanetRecord* last = planet_record(file, kNodeTableSize - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->year, 2026);
    EXPECT_EQ(planet_record(file, kNodeTableSize), nullptr);
}

TEST_F(PlanetFileTest, HolesBecomeYearZeroRecordsAndUncoveredNodesAreLeftOut) {
    std::map<int, FixturePlanet> planets;
    planets[2].year = 2026;
    planets[2].slots[0] = {"Ghost", 9, 0, 9, -1};  // data, but nobody holds a region
    planets[5].year = 2025;
    // The 3 limits the file to three records, so node 5's data is not in it, while node 1, never
    // set, still takes up its place as a hole.
    const std::string bytes = testing::planet_file_bytes(planets, 3);
    ASSERT_EQ(bytes.size(), 3 * kPlanetRecordSize);
    const PlanetFile& file = loaded(bytes);
    ASSERT_NE(planet_record(file, 0), nullptr);
    // A hole is a record like any other to the lookup; only its year of 0 tells that no data came.
    EXPECT_EQ(planet_record(file, 0)->year, 0);
    const PlanetRecord* ghost = planet_record(file, 1);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->year, 2026);
    EXPECT_EQ(ghost->regions[0], 0u);
    EXPECT_EQ(ghost->score[0], 9u);
    EXPECT_EQ(planet_record(file, 4), nullptr);
}

}  // namespace
}  // namespace quiven
