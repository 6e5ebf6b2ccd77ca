// Writes the bundled sample league: make_sample_league <directory>
//
// Ten nodes listed out of order with gaps in their numbers, planets of every kind a sysop
// meets (full, sparse, without data, abdicated, long silent), and the settings and BBS.CFG
// of a board that runs both bulletins in bulletin format.
#include <cstdio>
#include <cstring>
#include <exception>

#include "testing/league_fixture.h"

namespace {

using quiven::testing::FixtureEmpire;
using quiven::testing::FixturePlanet;
using quiven::testing::League;

// A planet with a date and its slots left at their defaults, for seat to fill.
FixturePlanet planet_dated(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    FixturePlanet planet;
    planet.year = year;
    planet.month = month;
    planet.day = day;
    return planet;
}

// Puts an empire in the slot its letter names: A is slot 0, D is slot 3, and Y is slot 24, the
// last. The letter is not checked, so it must be a capital from A to Y. Mind the order of the
// figures: callers give regions, net worth, score, while FixtureEmpire takes score, regions, net
// worth.
void seat(FixturePlanet& planet, char letter, const char* name, std::uint32_t regions, std::uint32_t net_worth,
          std::uint32_t score) {
    planet.slots[letter - 'A'] = FixtureEmpire{name, score, regions, net_worth, -1};
}

// Builds the whole league in memory and writes nothing. Planets are keyed by node number, so each
// key below must be the number of a node in the list, whatever its place there.
League sample_league() {
    League league;
    // Numbers 5 and 9 are unused. Node 2 is the board's own: its address is the one given to
    // league.host further down, and the two must change together.
    league.nodes = {
        {3, "The Crystal Keep BBS", "1:261/100", "Baltimore", "MD", "410-555-0142"},
        {1, "Harbor Lights", "1:23/45", "Riverton", "OH", "419-555-0107"},
        {2, "Northern Star Exchange", "1:261/1000", "Towson", "MD", "410-555-0199"},
        {7, "Twilight Zone of the Lost Ones", "1:302/7", "Elko", "NV", "775-555-0123"},
        {4, "Silver Lantern", "1:124/4410", "Denton", "TX", "940-555-0168"},
        {6, "Quarry Road BBS", "1:2604/60", "Scranton", "PA", "570-555-0110"},
        {8, "Old Mill Online", "1:154/8", "Oshkosh", "WI", "920-555-0175"},
        {10, "Ember Forge", "1:3603/10", "Ocala", "FL", "352-555-0131"},
        {12, "Pine Hollow", "1:267/12", "Altoona", "PA", "814-555-0186"},
        {11, "Raven's Roost", "1:140/11", "Regina", "SK", "306-555-0154"},
    };

    // Seat B is empty, so the empires sit in slots 0, 2 and 3.
    FixturePlanet harbor = planet_dated(2026, 12, 22);
    seat(harbor, 'A', "Red Dawn", 120, 2345678, 45678);
    seat(harbor, 'C', "Blue Sky", 80, 1234567, 12345);
    seat(harbor, 'D', "Salt and Iron", 64, 987654, 20480);
    league.planets[1] = harbor;

    // The home node's planet, with seats A to H filled without a gap and net worth falling from
    // each seat to the next.
    FixturePlanet northern = planet_dated(2026, 12, 21);
    seat(northern, 'A', "Polar Dominion", 412, 18744120, 266103);
    seat(northern, 'B', "The Frost Giants", 388, 16021330, 240417);
    seat(northern, 'C', "Aurora Collective", 297, 9983472, 151930);
    seat(northern, 'D', "Tundra Wolves", 205, 6120448, 98230);
    seat(northern, 'E', "Glacier Syndicate", 164, 4417209, 80122);
    seat(northern, 'F', "Snowblind", 97, 1886301, 30019);
    seat(northern, 'G', "Icebreaker Fleet", 41, 522870, 9810);
    seat(northern, 'H', "Lone Caribou", 3, 28400, 511);
    league.planets[2] = northern;

    // Seats freed by abdication leave gaps between the empires still playing.
    FixturePlanet crystal = planet_dated(2026, 12, 20);
    seat(crystal, 'A', "Shattered Prism", 356, 14203977, 201344);
    seat(crystal, 'B', "Quartz Legion", 301, 11870452, 187211);
    seat(crystal, 'D', "Amethyst Throne", 188, 5022133, 77010);
    seat(crystal, 'G', "Geode Miners Union", 150, 3310987, 52990);
    seat(crystal, 'H', "Opal Eyes", 77, 1402288, 21003);
    seat(crystal, 'K', "Last Light of Selenite", 12, 88120, 1290);
    league.planets[3] = crystal;

    league.planets[4] = FixturePlanet{};  // joined the league, has sent nothing yet

    // Everyone abdicated: the names and figures left behind count for nothing.
    FixturePlanet quarry = planet_dated(2026, 12, 18);
    // Set directly, in FixtureEmpire's own order: score, then regions. Regions are 0 for both,
    // while score and net worth are well above it, so code that looks at a name or a net worth
    // alone would take these for empires still playing.
    quarry.slots[0] = FixtureEmpire{"Coal Barons", 50210, 0, 1200400, -1};
    quarry.slots[3] = FixtureEmpire{"Slate Kings", 10020, 0, 440120, -1};
    league.planets[6] = quarry;

    // Seat A is free, so the first slot is empty and a reader that stopped there would miss both
    // empires. The first of them has the highest net worth in the sample.
    FixturePlanet twilight = planet_dated(2026, 12, 21);
    seat(twilight, 'B', "The Shadows of Forgotten Stars", 530, 30448120, 512330);  // a name that fills its slot
    seat(twilight, 'E', "Midnight Cartographers Guild", 212, 7012093, 110204);
    league.planets[7] = twilight;

    // Dated 21 months before the December 2026 data of the other planets: this is the node that
    // has long been silent.
    FixturePlanet old_mill = planet_dated(2025, 3, 14);
    seat(old_mill, 'A', "Millstone Republic", 240, 6622100, 99120);
    seat(old_mill, 'B', "Grain Lords", 199, 4821334, 70211);
    seat(old_mill, 'C', "River Wheel Pact", 60, 900120, 14300);
    seat(old_mill, 'F', "Flour Dust Raiders", 18, 120044, 2002);
    league.planets[8] = old_mill;

    // A full planet: all 25 seats taken.
    FixturePlanet ember = planet_dated(2026, 12, 19);
    // Needs exactly one name per slot. A name too many does not compile, but one too few leaves a
    // null pointer that the loop below would pass on as a name.
    const char* const ember_names[quiven::kEmpireSlots] = {
        "Cinder Throne",  "Ash Walkers",      "Molten Crown",   "Slag Heap Horde", "Bellows Guild",
        "Anvil Kingdom",  "Spark Republic",   "Char Legion",    "Smoke Signals",   "Kiln Masters",
        "Flint Alliance", "Tinder Clan",      "Blaze Armada",   "Furnace Order",   "Coalfire Union",
        "Scorch Marks",   "Ember Covenant",   "Hearth Keepers", "Crucible Fleet",  "Soot Syndicate",
        "Brimstone Pact", "Firebrand Empire", "Quench Works",   "Heat Haze",       "Last Ember"};
    for (int slot = 0; slot < quiven::kEmpireSlots; ++slot) {
        // Rank runs from 25 in seat A down to 1 in seat Y, so all three figures fall from seat to
        // seat and no two empires tie. Seat A gets 20 + 25 * 17 = 445 regions, a net worth of 625
        // * 31337 + 5000 = 19590625 and a score of 102775. Seat Y gets 37, 36337 and 4111.
        const auto rank = static_cast<std::uint32_t>(quiven::kEmpireSlots - slot);
        seat(ember, static_cast<char>('A' + slot), ember_names[slot], 20 + rank * 17, rank * rank * 31337 + 5000,
             rank * 4111);
    }
    league.planets[10] = ember;

    FixturePlanet raven = planet_dated(2026, 12, 22);
    seat(raven, 'A', "Black Feather Clan", 280, 9022170, 140020);
    seat(raven, 'B', "Nevermore", 266, 8870012, 133901);
    seat(raven, 'C', "Corvid Council", 140, 3330120, 51220);
    seat(raven, 'E', "Murder of Crows", 95, 1750040, 28110);
    seat(raven, 'F', "Carrion Kings", 9, 61000, 880);
    league.planets[11] = raven;

    // The smallest planet that still has a player: one empire, so it is first and last at once.
    FixturePlanet pine = planet_dated(2026, 12, 21);
    seat(pine, 'A', "Hermit of the Hollow", 44, 410233, 6120);
    league.planets[12] = pine;

    // The name and address are those of node 2 in the list above, which makes it the home node.
    league.host.sysop_name = "Dana Whitlow";
    league.host.bbs_name = "Northern Star Exchange";
    league.host.network_address = "1:261/1000";
    league.host.further_lines = {"C:\\BBS\\DOORS\\BRE", "COM2", "57600", "LOCKED"};

    // main copies this flag and the lines below into the full league as a pair, so a setting
    // changed here changes both leagues.
    league.has_resource_dat = true;
    league.resource_lines = {
        "; RESOURCE.DAT for Northern Star Exchange",
        ";",
        "; Quiven writes the league scores as bulletins. TRUE turns a bulletin on,",
        "; FALSE turns it off, and a name in double quotes turns it on under that name.",
        ";",
        "; Colour bulletin for ANSI callers:",
        "QuivenANSI \"BRSCORES.ANS\"",
        "; Plain bulletin for everybody else:",
        "QuivenText \"BRSCORES.TXT\"",
        ";",
        "; One node per page for the bulletin viewer, with the node index up front.",
        "QuivenBulletin TRUE",
        "QuivenIndex TRUE",
        ";",
        "; Show net worth per region in the last column, not the score.",
        "QuivenScore FALSE",
    };
    return league;
}

}  // namespace

int main(int argc, char** argv) {
    // --full: a league of all 255 nodes, for comparisons at the largest size.
    const bool full = argc == 3 && std::strcmp(argv[1], "--full") == 0;
    // When full is true there are exactly three arguments, so argv[2] below is there to read.
    // Three arguments without --full in front end here.
    if (argc != 2 && !full) {
        std::fprintf(stderr, "usage: make_sample_league [--full] <directory>\n");
        return 2;
    }
    try {
        // Built in both cases, since the full league takes its settings from it.
        const quiven::testing::League sample = sample_league();
        if (full) {
            // The sample's bulletins and settings, over all 255 nodes.
            quiven::testing::League league = quiven::testing::full_league();
            // Only the settings carry over. The nodes, planets and host stay those of full_league,
            // so the home address is not the sample's own unless full_league sets the same one.
            league.has_resource_dat = sample.has_resource_dat;
            league.resource_lines = sample.resource_lines;
            quiven::testing::write_league(argv[2], league);
        } else {
            quiven::testing::write_league(argv[1], sample);
        }
    } catch (const std::exception& failure) {
        // A league that could not be written ends with code 1, apart from the 2 for wrong
        // arguments.
        std::fprintf(stderr, "make_sample_league: %s\n", failure.what());
        return 1;
    }
    return 0;
}
