// The thirty species of the guide and the lines of their ninety information screens.
// Each line stands at its row and column of the 40-column text screen; blanks at either
// end of a text are part of it and are drawn like any other character.

#include "catalogue/species_catalogue.h"

namespace rivuk {
namespace {

// 1. AMBERJACK
constexpr ScreenLine kAmberjackBait[] = {
    {3, 16, "AMBERJACK"},
    {8, 1, " BAITS AND LURES"},
    {11, 6, "LURES AND LIVE BAITS"},
    {15, 1, " FISHING METHODS"},
    {18, 6, "TROLLING LURES, DRIFTING LIVE BAIT"},
    {22, 6, "AT WRECKS AND REEFS"},
};
// Area screens open with "FISH THE" and the name, then give a place and a season. Counting columns
// from 1, this title is 18 characters long, so column 12 puts it at 12 to 29 with 11 free columns
// on each side. The section headings stand at column 1 but begin with a blank, so their first
// letter shows in column 2.
constexpr ScreenLine kAmberjackArea[] = {
    {3, 12, "FISH THE AMBERJACK"},
    {8, 1, " FISHING AREAS"},
    {11, 6, "OFFSHORE OCEAN WATERS"},
    {15, 1, " FISHING SEASON"},
    {18, 6, "JUNE - OCTOBER"},
};
// Records screens have no title or section headings; the fish is named only inside the sentence.
// That sentence is broken into rows by hand, so a longer name or place has to be fitted again line
// by line, keeping each piece within the 40 columns.
constexpr ScreenLine kAmberjackRecords[] = {
    {4, 6, "Virginia's largest Amberjack was"},
    {7, 6, "caught by R. Calloway at the"},
    {10, 6, "Chesapeake Light Tower in 1986."},
    {13, 6, "Weight = 118 lbs."},
};

// 2. BIGEYE TUNA
constexpr ScreenLine kBigeyeTunaBait[] = {
    {3, 16, "BIGEYE TUNA"},
    {7, 1, " BAITS AND LURES"},
    {10, 6, "WHOLE SQUID, FEATHERS"},
    {14, 6, "AND CEDAR JIGS"},
    {18, 1, " FISHING METHODS"},
    {21, 6, "TROLLING"},
};
// The title is two characters longer than the amberjack's, so it starts one column further left:
// 20 characters from column 11 end at column 30, leaving 10 free on each side. It also stands one
// row lower, at 4, while the rows below it match kAmberjackArea.
constexpr ScreenLine kBigeyeTunaArea[] = {
    {4, 11, "FISH THE BIGEYE TUNA"},
    {8, 1, " FISHING AREAS"},
    {11, 6, "OFFSHORE OCEAN WATERS"},
    {15, 1, " FISHING SEASON"},
    {18, 6, "JUNE - OCTOBER"},
};
// Rows 3, 6, 9 and 12 are the usual places for a record. The fish is in lower case here but
// capitalised on many other records screens, so a text search across the catalogue should ignore
// case.
constexpr ScreenLine kBigeyeTunaRecords[] = {
    {3, 6, "Virginia's largest bigeye tuna"},
    {6, 6, "was caught by T. Brennaman"},
    {9, 6, "at Norfolk Canyon in 1988."},
    {12, 6, "Weight = 274 lbs. 8 oz."},
};

// 3. BLACK DRUM
constexpr ScreenLine kBlackDrumBait[] = {
    {3, 16, "BLACK DRUM"},
    {8, 1, " BAITS AND LURES"},
    {11, 6, "WHOLE CLAM AND PEELER CRAB"},
    {15, 1, " FISHING METHODS"},
    {18, 6, "BOTTOM FISHING ON RUNNING TIDE"},
};
// Three rows of places push the season heading down to row 20 and its text to row 23, the lowest
// row used in the catalogue. The first place line is 34 characters long and ends at column 39 from
// column 6, so it has one column to spare.
constexpr ScreenLine kBlackDrumArea[] = {
    {2, 11, "FISH THE BLACK DRUM"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "MIDDLEGROUND BARS OF EASTERN SHORE"},
    {12, 6, "INLETS, WITHIN CHESAPEAKE BAY,"},
    {15, 6, "KIPTOPEAKE-CAPE CHARLES AREA"},
    {20, 1, " FISHING SEASON"},
    {23, 6, "PEAK MAY INTO JUNE"},
};
// Weights are plain text, not numbers: this one is in whole pounds, while the bigeye tuna's adds
// ounces. Comparing or sorting records would need the weight held separately.
constexpr ScreenLine kBlackDrumRecords[] = {
    {3, 6, "Virginia's largest black drum"},
    {6, 6, "was caught by L. Wexford"},
    {9, 6, "at Cape Charles in 1973."},
    {12, 6, "Weight = 111 lbs."},
};

// 4. BLUE MARLIN
constexpr ScreenLine kBlueMarlinBait[] = {
    {3, 16, "BLUE MARLIN"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "SQUID, BALAO, MULLET, AND"},
    {12, 6, "PLASTIC TROLLING LURES"},
    {16, 1, " FISHING METHODS"},
    {19, 6, "TROLLING"},
};
// The place and season read the same as in kAmberjackArea, but the rows differ: the season heading
// is at 14 instead of 15 and its text at 17 instead of 18. Each species keeps its own copy, so a
// change to one leaves the others as they were.
constexpr ScreenLine kBlueMarlinArea[] = {
    {3, 11, "FISH THE BLUE MARLIN"},
    {8, 1, " FISHING AREAS"},
    {11, 6, "OFFSHORE OCEAN WATERS"},
    {14, 1, " FISHING SEASON"},
    {17, 6, "JUNE - OCTOBER"},
};
// This record starts at row 4, as the amberjack's does, so with the step of three rows its weight
// lands on row 13 instead of 12.
constexpr ScreenLine kBlueMarlinRecords[] = {
    {4, 6, "Virginia's largest blue marlin"},
    {7, 6, "was caught by G. Ashby"},
    {10, 6, "at Norfolk Canyon in 1978."},
    {13, 6, "Weight = 1093 lbs. 12 oz."},
};

// 5. BLUEFIN TUNA
constexpr ScreenLine kBluefinTunaBait[] = {
    {3, 16, "BLUEFIN TUNA"},
    {7, 1, " BAITS AND LURES"},
    {10, 6, "WHOLE SQUID, FEATHER AND"},
    {13, 6, "CEDAR JIGS"},
    {17, 1, " FISHING METHODS"},
    {20, 6, "TROLLING"},
};
// An odd-length title cannot be centred exactly on 40 columns: these 21 characters run from column
// 11 to 31, leaving 10 columns before and 9 after.
constexpr ScreenLine kBluefinTunaArea[] = {
    {3, 11, "FISH THE BLUEFIN TUNA"},
    {8, 1, " FISHING AREAS"},
    {11, 6, "OFFSHORE OCEAN WATERS"},
    {14, 1, " FISHING SEASON"},
    {17, 6, "JUNE - OCTOBER"},
};
constexpr ScreenLine kBluefinTunaRecords[] = {
    {3, 6, "Virginia's largest bluefin tuna"},
    {6, 6, "was caught by M. Dunleavy off"},
    {9, 6, "Virginia Beach in 1977."},
    {12, 6, "Weight = 204 lbs."},
};

// 6. BLUEFISH
constexpr ScreenLine kBluefishBait[] = {
    {2, 16, "BLUEFISH"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "CUT BAIT, HOPKINS SPOONS AND JIGS,"},
    {10, 6, "CISCO KIDS, AND PET SPOONS"},
    {13, 1, " FISHING METHODS"},
    {16, 6, "SURF CASTING, CHUMMING, TROLLING"},
    {19, 6, "CASTING INTO SCHOOLS"},
};
// There are two seasons here. "OCTOBER - NOVEMBER" is indented to column 11 because it carries on
// the large blues' line above it; the small blues start again at column 6. Moving that row to
// column 6 would lose the link. The title's column does not follow from its length either: 17
// characters from 11 leave 10 columns before and 13 after.
constexpr ScreenLine kBluefishArea[] = {
    {2, 11, "FISH THE BLUEFISH"},
    {4, 1, " FISHING AREAS"},
    {7, 6, "OFFSHORE OCEAN WATERS, OCEAN SURF,"},
    {10, 6, "CHESAPEAKE BAY AND RIVERS"},
    {14, 1, " FISHING SEASON"},
    {17, 6, "LARGE BLUES: MAY - JUNE"},
    {20, 11, "OCTOBER - NOVEMBER"},
    {23, 6, "SMALL BLUES: MAY - OCTOBER"},
};
constexpr ScreenLine kBluefishRecords[] = {
    {3, 6, "Virginia's largest bluefish"},
    {6, 6, "was caught by J. Pettibone"},
    {9, 6, "at Bluefish Rock in 1986."},
    {12, 6, "Weight = 25 lbs. 4 oz."},
};

// 7. CHANNEL BASS
constexpr ScreenLine kChannelBassBait[] = {
    {2, 15, "CHANNEL BASS"},
    {4, 1, " BAITS AND LURES"},
    {7, 6, "CUT BAIT (SPOT, MULLET, MENHADEN);"},
    {9, 6, "PEELER CRAB; LARGE SPOONS AND"},
    {11, 6, "#4 HOPKINS JIGS"},
    {14, 1, " FISHING METHODS"},
    {17, 6, "SURF CASTING ALONG BARRIER ISLAND"},
    {19, 6, "BEACHES AND INSIDE MARSHES OF"},
    {21, 6, "EASTERN SHORE. TROLLING AND "},
    {23, 6, "CASTING. SMITH INLET AREA"},
};
// Ten lines fit by setting the rows of a section two apart instead of three, with a gap of three
// around the season heading: 15, 18, 21. The soak program visits species 7 over and over and opens
// its screens in turn, so this text is part of what it exercises.
constexpr ScreenLine kChannelBassArea[] = {
    {2, 11, "FISH THE CHANNEL BASS"},
    {4, 1, " FISHING AREAS"},
    {7, 6, "BARRIER ISLAND BEACHES, INSIDE"},
    {9, 6, "MARSHES AND SMITH INLET AREA."},
    {11, 6, "VIRGINIA BEACH PIERS DURING AND"},
    {13, 6, "IMMEDIATELY FOLLOWING EARLY"},
    {15, 6, "FALL NORTHEASTERS"},
    {18, 1, " FISHING SEASON"},
    {21, 6, "SPRING PEAK, MAY - JUNE"},
    {23, 6, "FALL SURF, SEPTEMBER TO OCTOBER"},
};
constexpr ScreenLine kChannelBassRecords[] = {
    {3, 6, "Virginia's largest Channel Bass"},
    {6, 6, "was caught by E. Marchetti at"},
    {9, 6, "Wreck Island in 1981."},
    {12, 6, "Weight = 85 lbs. 4 oz."},
};

// 8. COBIA
constexpr ScreenLine kCobiaBait[] = {
    {2, 18, "COBIA"},
    {4, 1, " BAITS AND LURES"},
    {7, 6, "LARGE SPOONS AND SWIMMING PLUGS,"},
    {9, 6, "PLASTIC EELS, LIVE BAIT (EELS AND"},
    {11, 6, "SPOT), CUT BAIT (MENHADEN, SPOT)"},
    {14, 1, " FISHING METHODS"},
    {17, 6, "TROLL LURES IN VICINITY OF SCHOOLS"},
    {19, 6, "OF STINGRAYS AND SKATES ON SHOALS"},
    {21, 6, "OF CHESAPEAKE BAY. ANCHOR, CHUM"},
    {23, 6, "AND FISH LIVE BAIT, IN CHUM LINE"},
};
// The title's last character is a blank. It counts in the length of 15 but not in what the eye
// sees: the visible 14 characters run from column 14 to 27, with 13 free columns on each side.
constexpr ScreenLine kCobiaArea[] = {
    {3, 14, "FISH THE COBIA "},
    {7, 1, " FISHING AREAS"},
    {10, 6, "WESTERN SHORE, CABBAGE PATCH AREA,"},
    {13, 6, "CAPE CHARLES, BLUEFISH ROCK"},
    {16, 1, " FISHING SEASON"},
    {19, 6, "JUNE - AUGUST"},
};
constexpr ScreenLine kCobiaRecords[] = {
    {3, 6, "Virginia's largest Cobia was"},
    {6, 6, "caught by D. Holloway in"},
    {9, 6, "Mobjack Bay in 1980."},
    {12, 6, "Weight = 103 lbs. 8 oz."},
};

// 9. CODFISH
constexpr ScreenLine kCodfishBait[] = {
    {2, 16, "CODFISH"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "CLAMS, SQUID, CRABS, WORMS,"},
    {11, 6, "CUT FISH, AND DIAMOND JIGS"},
    {15, 1, " FISHING METHODS"},
    {18, 6, "BOTTOM FISHING AND JIGGING FROM"},
    {21, 6, "ANCHORED OR DRIFTING BOATS"},
};
// The season runs over the turn of the year, so its first month comes later in the calendar than
// its last. Code that read these texts as month ranges could not assume start before end.
constexpr ScreenLine kCodfishArea[] = {
    {2, 11, "FISH THE  CODFISH"},
    {5, 1, " FISHING AREAS"},
    {8, 6, "NEAR TO OFFSHORE, PREFER COLDER"},
    {11, 6, "WATER FROM 30-100 FT"},
    {15, 1, " FISHING SEASON"},
    {18, 6, "DECEMBER - FEBRUARY"},
};
constexpr ScreenLine kCodfishRecords[] = {
    {3, 6, "Virginia's largest Codfish was"},
    {6, 6, "caught by S. Quarles off"},
    {9, 6, "Wachapreague in 1969."},
    {12, 6, "Weight = 35 lbs."},
};

// 10. CROAKER
constexpr ScreenLine kCroakerBait[] = {
    {2, 17, "CROAKER"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "PEELER CRAB, SHRIMP, BLOODWORMS,"},
    {11, 6, "SQUID"},
    {15, 1, " FISHING METHODS"},
    {18, 6, "ANCHORED (BOTTOM BAITING)"},
    {21, 6, "OR DRIFT FISHING"},
};
// The comma at the end of row 8 carries the list on to row 11. A third place line would need row
// 14, where the season heading stands, so the heading and its text would have to move to 17 and 20
// by hand.
constexpr ScreenLine kCroakerArea[] = {
    {2, 11, "FISH THE CROAKER"},
    {5, 1, " FISHING AREAS"},
    {8, 6, "OCEAN, INLETS, CHESAPEAKE BAY,"},
    {11, 6, "RIVERS, INSHORE COASTAL AREAS"},
    {14, 1, " FISHING SEASON"},
    {17, 6, "APRIL - OCTOBER"},
};
constexpr ScreenLine kCroakerRecords[] = {
    {3, 6, "Virginia's largest Croaker was"},
    {6, 6, "caught by P. Lindqvist at"},
    {9, 6, "The Cell (Ches. Bay) in 1982."},
    {12, 6, "Weight = 5 lbs. 13 oz."},
};

// 11. DOLPHIN
constexpr ScreenLine kDolphinBait[] = {
    {2, 16, "DOLPHIN"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "ARTIFICIAL LURES, FEATHERS AND"},
    {11, 6, "NYLON JIGS"},
    {15, 1, " FISHING METHODS"},
    {18, 6, "TROLLING"},
};
// Every step is three rows, 2, 5, 8, 11, 14, so the screen ends well above the bottom. Nothing
// fills the remaining rows from this table.
constexpr ScreenLine kDolphinArea[] = {
    {2, 11, "FISH THE DOLPHIN"},
    {5, 1, " FISHING AREAS"},
    {8, 6, "OFFSHORE OCEAN WATERS"},
    {11, 1, " FISHING SEASON"},
    {14, 6, "JUNE - OCTOBER"},
};
// Starting at row 2 instead of 3 brings the weight to row 11; the step between lines is still
// three.
constexpr ScreenLine kDolphinRecords[] = {
    {2, 6, "Virginia's largest Dolphin"},
    {5, 6, "was caught by K. Ormsby off"},
    {8, 6, "Virginia Beach in 1971."},
    {11, 6, "Weight = 62 lbs."},
};

// 12. FALSE ALBACORE
constexpr ScreenLine kFalseAlbacoreBait[] = {
    {2, 13, "FALSE ALBACORE"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "CLARK, DRONE, AND HOPKINS SPOONS"},
    {13, 1, " FISHING METHODS"},
    {16, 6, "TROLLING"},
};
// The 23-character title starts at column 10, one left of the column 11 used by many others, and
// ends at 32. That leaves 9 columns before it and 8 after.
constexpr ScreenLine kFalseAlbacoreArea[] = {
    {2, 10, "FISH THE FALSE ALBACORE"},
    {5, 1, " FISHING AREAS"},
    {8, 6, "OFFSHORE AND CHESAPEAKE BAY"},
    {11, 1, " FISHING SEASON"},
    {14, 6, "JUNE - OCTOBER"},
};
// The fish's name is split by a hyphen between rows 3 and 6. The hyphen is ordinary text, so a
// search for the whole name misses this screen, and rewording either line means rejoining or
// splitting the word again by hand.
constexpr ScreenLine kFalseAlbacoreRecords[] = {
    {3, 6, "Virginia's largest False Alba-"},
    {6, 6, "core was caught by B. Castellano"},
    {9, 6, "off the Virginia Capes in 1964."},
    {12, 6, "Weight = 25 lbs. 4 oz."},
};

// 13. FLOUNDER
constexpr ScreenLine kFlounderBait[] = {
    {2, 16, "FLOUNDER"},
    {4, 1, " BAITS AND LURES"},
    {7, 4, "MINNOWS WITH OR WITHOUT SQUID STRIPS,"},
    {10, 4, "STRIPS OF CUT FISH AND SHARK BELLY"},
    {13, 1, " FISHING METHODS"},
    {16, 4, "DRIFT FISHING WITH NATURAL BAITS"},
    {19, 4, "TROLLING BUCKTAILS ON WIRE LINE"},
    {22, 4, "ALONG CHESAPEAKE BAY BRIDGE-TUNNEL"},
};
// The bridge-tunnel line is 34 characters long and ends at column 39 from column 6. The bait
// screen of this species begins its details at column 4 instead, where its longest line, 37
// characters, reaches exactly column 40.
constexpr ScreenLine kFlounderArea[] = {
    {2, 11, "FISH THE FLOUNDER"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "SEASIDE INLETS OF EASTERN SHORE,"},
    {12, 6, "CHESAPEAKE BAY BRIDGE-TUNNEL AREA."},
    {15, 1, " FISHING SEASON"},
    {18, 6, "APRIL - OCTOBER"},
};
constexpr ScreenLine kFlounderRecords[] = {
    {3, 6, "Virginia's largest Flounder"},
    {6, 6, "was caught by W. Haverford"},
    {9, 6, "in the Baltimore Channel in 1971."},
    {12, 6, "Weight = 17 lbs. 8 oz."},
};

// 14. GRAY TROUT
constexpr ScreenLine kGrayTroutBait[] = {
    {2, 16, "GRAY TROUT"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "PEELER CRAB, SQUID, CUT FISH,"},
    {11, 6, "STINGRAY GRUBS,HOPKINS, TOUTS,"},
    {14, 6, "STINGSILVERS AND BUCKTAILS"},
    {18, 1, " FISHING METHODS"},
    {21, 6, "ANCHORED, DRIFT FISHING OR JIGGING"},
};
// The season differs by place, so it takes three lines, each with its own label. To hold nine
// lines the details sit two rows apart, as in 8, 10, 12, and start at column 4, which leaves more
// room on the right: the 34-character first line ends at 37.
constexpr ScreenLine kGrayTroutArea[] = {
    {2, 11, "FISH THE GRAY TROUT"},
    {5, 1, " FISHING AREAS"},
    {8, 4, "OCEAN AND INLETS OF EASTERN SHORE,"},
    {10, 4, "CHESAPEAKE BAY AND"},
    {12, 4, "BRIDGE-TUNNEL AREA"},
    {15, 1, " FISHING SEASON"},
    {17, 4, "INSHORE: APRIL - OCTOBER"},
    {19, 4, "EASTERN SHORE: OCTOBER - NOVEMBER"},
    {21, 4, "BRIDGE-TUNNEL PEAK: MAY"},
};
// The place line is 33 characters long and ends at column 38, so a place name more than two
// characters longer would pass the right edge.
constexpr ScreenLine kGrayTroutRecords[] = {
    {3, 6, "Virginia's largest Gray Trout"},
    {6, 6, "was caught by N. Ridgeway"},
    {9, 6, "at the Bay Bridge Tunnel in 1983."},
    {12, 6, "Weight = 19 lbs."},
};

// 15. KING MACKEREL
constexpr ScreenLine kKingMackerelBait[] = {
    {2, 15, "KING MACKEREL"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "LIVE BLUEFISH AND SPOT,HOPKINS,"},
    {12, 6, "CLARK, DRONE, AND PET SPOONS"},
    {16, 1, " FISHING METHODS"},
    {19, 6, "DRIFTING AND TROLLING"},
};
// This title keeps column 11 although it has 22 characters, so it ends at 32 and sits slightly
// right of centre, with 10 columns before it and 8 after.
constexpr ScreenLine kKingMackerelArea[] = {
    {3, 11, "FISH THE KING MACKEREL"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "OFFSHORE AND CHESAPEAKE BAY"},
    {12, 1, " FISHING SEASON"},
    {15, 6, "JUNE - OCTOBER"},
};
constexpr ScreenLine kKingMackerelRecords[] = {
    {3, 6, "Virginia's largest King Mackerel"},
    {6, 6, "was caught by C. Abernathy"},
    {9, 6, "at Parker's Island in 1963."},
    {12, 6, "Weight = 50 lbs. 8 oz."},
};

// 16. PORGY
constexpr ScreenLine kPorgyBait[] = {
    {2, 16, "PORGY"},
    {5, 1, " BAITS AND LURES"},
    {9, 6, "CLAM, SQUID"},
    {14, 1, " FISHING METHODS"},
    {18, 6, "BOTTOM FISHING"},
};
// Details start at column 5 here, not 6. The position belongs to each line, with no shared margin
// to change, so moving the block means editing all three detail lines. The 14-character title at
// column 14 is centred, with 13 columns on each side.
constexpr ScreenLine kPorgyArea[] = {
    {3, 14, "FISH THE PORGY"},
    {7, 1, " FISHING AREAS"},
    {10, 5, "OFF EASTERN SHORE AND"},
    {13, 5, "VIRGINIA BEACH"},
    {16, 1, " FISHING SEASON"},
    {19, 5, "MAY - AUGUST"},
};
constexpr ScreenLine kPorgyRecords[] = {
    {3, 6, "Virginia's largest Porgy was"},
    {6, 6, "caught by F. Talbot"},
    {9, 6, "off Chincoteague in 1978."},
    {12, 6, "Weight = 5 lbs. 5 oz."},
};

// 17. SAILFISH
constexpr ScreenLine kSailfishBait[] = {
    {2, 16, "SAILFISH"},
    {6, 1, " BAITS AND LURES"},
    {9, 5, "LURES, WHOLE SQUID, BALAO,"},
    {12, 5, "STRIP BAITS"},
    {16, 1, " FISHING METHODS"},
    {19, 5, "TROLLING"},
};
constexpr ScreenLine kSailfishArea[] = {
    {2, 12, "FISH THE SAILFISH"},
    {7, 1, " FISHING AREAS"},
    {10, 6, "OFFSHORE OCEAN WATERS"},
    {14, 1, " FISHING SEASON"},
    {17, 6, "JUNE - OCTOBER"},
};
constexpr ScreenLine kSailfishRecords[] = {
    {3, 6, "Virginia's largest Sailfish"},
    {6, 6, "was caught by H. Pennington"},
    {9, 6, "off Virginia Beach in 1978."},
    {12, 6, "Weight = 68 lbs. 8 oz."},
};

// 18. SEA BASS
constexpr ScreenLine kSeaBassBait[] = {
    {2, 16, "SEA BASS"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "SQUID, CLAM, SHRIMP"},
    {13, 1, " FISHING METHODS"},
    {16, 6, "BOTTOM FISHING AROUND WRECKS"},
    {19, 6, "CORAL REEFS, OTHER UNDERWATER"},
    {22, 6, "OBSTRUCTIONS"},
};
// Column 5 gives the longest place line its room: 35 characters from 5 end at column 39. The three
// place rows read as one sentence, broken between words, so they have to be edited together.
constexpr ScreenLine kSeaBassArea[] = {
    {2, 13, "FISH THE SEA BASS"},
    {5, 1, " FISHING AREAS"},
    {8, 5, "ARTIFICIAL REEF AND TRIANGLE WRECKS"},
    {11, 5, "OFF VIRGINIA BEACH, WRECKS AND"},
    {14, 5, "CORAL REEFS OFF EASTERN SHORE"},
    {18, 1, " FISHING SEASON"},
    {21, 5, "APRIL - NOVEMBER"},
};
// Another record that begins at row 2, which puts the weight on row 11.
constexpr ScreenLine kSeaBassRecords[] = {
    {2, 6, "Virginia's largest Sea Bass"},
    {5, 6, "was caught by A. Merriweather"},
    {8, 6, "on an offshore wreck in 1987."},
    {11, 6, "Weight = 9 lbs. 8 oz."},
};

// 19. SHARK
constexpr ScreenLine kSharkBait[] = {
    {2, 16, "SHARK"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "WHOLE OR CUT UP FISH"},
    {12, 1, " FISHING METHODS"},
    {15, 6, "BAIT FISHING IN CHUM LINE, USING A"},
    {19, 6, "BALLOON AS A FLOAT TO KEEP BAIT AT"},
    {23, 6, "SAME LEVEL AS CHUM POT"},
};
constexpr ScreenLine kSharkArea[] = {
    {2, 14, "FISH THE SHARK"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "AROUND OFFSHORE WRECKS AND NEAR"},
    {12, 6, "INLETS OF EASTERN SHORE"},
    {16, 1, " FISHING SEASON"},
    {19, 6, "APRIL - NOVEMBER"},
};
// The bracketed word tells which shark the record is for, since the other two screens speak of
// sharks in general. The angler's name runs over from row 5 to row 8, so both lines must change
// together if it is corrected.
constexpr ScreenLine kSharkRecords[] = {
    {2, 6, "Virginia's largest Shark (Tiger)"},
    {5, 6, "was caught by Walter"},
    {8, 6, "Kessey off Virginia Beach in 1981."},
    {11, 6, "Weight = 1099 lbs. 12 oz."},
};

// 20. SHEEPSHEAD
constexpr ScreenLine kSheepsheadBait[] = {
    {2, 16, "SHEEPSHEAD"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "MOLE CRABS AND BLUE CRABS"},
    {13, 1, " FISHING METHODS"},
    {16, 6, "BOTTOM FISHING NEAR UNDERWATER"},
    {19, 6, "OBSTRUCTIONS."},
};
// The single place line has 35 characters and ends at column 39 from column 5. With only one line
// in that section the season heading can follow at row 13.
constexpr ScreenLine kSheepsheadArea[] = {
    {3, 11, "FISH THE SHEEPSHEAD"},
    {7, 1, " FISHING AREAS"},
    {10, 5, "IN ATLANTIC AND MOUTH OF CHESAPEAKE"},
    {13, 1, " FISHING SEASON"},
    {16, 5, "MAY - OCTOBER"},
};
// The place fills row 9, so the year moves down and shares row 12 with the weight, set apart by
// two blanks. The last line of a record therefore cannot be taken to hold the weight alone.
constexpr ScreenLine kSheepsheadRecords[] = {
    {3, 6, "Virginia's largest Sheepshead"},
    {6, 6, "was caught by O. Blakemore at"},
    {9, 6, "the Chesapeake Bay Bridge Tunnel"},
    {12, 6, "in 1979.  Weight = 19 lbs."},
};

// 21. SPADEFISH
constexpr ScreenLine kSpadefishBait[] = {
    {2, 16, "SPADEFISH"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "FRESH CLAM PIECES"},
    {11, 1, " FISHING METHODS"},
    {14, 6, "FISH VISIBLE SCHOOLS AROUND FIXED"},
    {17, 6, "OBSTRUCTIONS, USING 1/0 DOUBLE"},
    {20, 6, "STRENGTH HOOKS"},
};
// Three place rows, 9, 12 and 15, move the season heading to 18 and its text to 21, against 12 and
// 15 on screens with a single place row such as kSwordfishArea.
constexpr ScreenLine kSpadefishArea[] = {
    {2, 11, "FISH THE SPADEFISH"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "THE CELL, PLANTATION LIGHT,"},
    {12, 6, "YORK SPIT LIGHT, UNDERWATER WRECKS"},
    {15, 6, "AND REEFS"},
    {18, 1, " FISHING SEASON"},
    {21, 6, "JUNE - SEPTEMBER"},
};
// The shortened bay name keeps row 9 on the screen: the line has 32 characters and ends at column
// 37, while the full word would add five and end at 42, past the 40th column.
constexpr ScreenLine kSpadefishRecords[] = {
    {3, 6, "Virginia's largest Spadefish"},
    {6, 6, "was caught by V. Hartline"},
    {9, 6, "at The Cell (Ches. Bay) in 1986."},
    {12, 6, "Weight = 12 lbs. 13 oz."},
};

// 22. SPECKLED TROUT
constexpr ScreenLine kSpeckledTroutBait[] = {
    {2, 6, "SPECKLED TROUT (SPOTTED WEAKFISH)"},
    {4, 1, " BAITS AND LURES"},
    {7, 6, "PEELER CRABS, ARTIFICIAL LURES"},
    {9, 6, "(MIRRORLURES, STINGRAY GRUBS,"},
    {11, 6, "TOUTS AND BUCKTAILS"},
    {14, 1, " FISHING METHODS"},
    {17, 6, "CAST OR TROLL IN INLETS, RIVERS."},
    {19, 6, "PEELER CRAB FISHING IN BAY NEAR"},
    {21, 6, "EASTERN SHORE. DEEP JIGGING IN"},
    {23, 6, "BRIDGE-TUNNEL AREA"},
};
// The second name has a row of its own because the title would not fit on one: "FISH THE " is 9
// characters and both names together are 33, which makes 42 on a 40-column screen. The bait
// screen, without those 9, shows both on one row. The extra row moves the area heading down to 7.
constexpr ScreenLine kSpeckledTroutArea[] = {
    {2, 8, "FISH THE SPECKLED TROUT"},
    {4, 11, "(SPOTTED WEAKFISH)"},
    {7, 1, " FISHING AREAS"},
    {10, 6, "PIANKATANK RIVER, BAY SIDE FLATS"},
    {13, 6, "OF EASTERN SHORE, LYNNHAVEN"},
    {16, 6, "AND RUDEE INLETS"},
    {19, 1, " FISHING SEASON"},
    {22, 6, "MAY - JUNE, OCTOBER - NOVEMBER"},
};
// Only the first of the two names appears here. The opening line is already 33 characters long and
// ends at column 38, so the second name could not follow it on the same row.
constexpr ScreenLine kSpeckledTroutRecords[] = {
    {3, 6, "Virginia's largest Speckled Trout"},
    {6, 6, "was caught by I. Dorsett at"},
    {9, 6, "Mason's Beach in 1977."},
    {12, 6, "Weight = 16 lbs."},
};

// 23. SPOT
constexpr ScreenLine kSpotBait[] = {
    {2, 19, "SPOT"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "BLOODWORMS, PEELER CRAB"},
    {13, 1, " FISHING METHODS"},
    {16, 6, "ANCHORED AND BOTTOM FISHING OR"},
    {19, 6, "PIER FISHING DURING THE FALL RUNS"},
};
// Three place rows take the season text to row 20. The short title, 13 characters, starts at
// column 14 and ends at 26, with 13 columns before it and 14 after.
constexpr ScreenLine kSpotArea[] = {
    {2, 14, "FISH THE SPOT"},
    {5, 1, " FISHING AREAS"},
    {8, 6, "CHESAPEAKE BAY, EASTERN SHORE"},
    {11, 6, "LYNNHAVEN AND RUDEE INLETS,"},
    {14, 6, "BRIDGE-TUNNEL AREA"},
    {17, 1, " FISHING SEASON"},
    {20, 6, "JUNE - OCTOBER"},
};
constexpr ScreenLine kSpotRecords[] = {
    {3, 6, "Virginia's largest Spot was"},
    {6, 6, "caught by G. Whitcombe off"},
    {9, 6, "Poquoson in 1980."},
    {12, 6, "Weight = 2 lbs. 6 oz."},
};

// 24. STRIPED BASS
constexpr ScreenLine kStripedBassBait[] = {
    {2, 16, "STRIPED BASS"},
    {5, 1, " BAITS AND LURES"},
    {8, 6, "THE STRIPED BASS POPULATION HAS"},
    {11, 1, " DECLINED SO DRASTICALLY IN RECENT"},
    {14, 1, " YEARS THAT THEY ARE NO LONGER ACTIVELY"},
    {17, 1, " PURSUED BY FISHERMEN"},
};
// In place of areas this screen repeats the notice from kStripedBassBait, one sentence over rows 8
// to 17, and it has no season heading. Code must not count on every area screen having both
// headings. A change of wording belongs in both arrays. The title begins with a blank, so its
// first letter shows in column 12 although the line is placed at 11.
constexpr ScreenLine kStripedBassArea[] = {
    {2, 11, " FISH THE STRIPED BASS"},
    {5, 1, " FISHING AREAS"},
    {8, 6, "THE STRIPED BASS POPULATION HAS"},
    {11, 1, " DECLINED SO DRASTICALLY IN RECENT"},
    {14, 1, " YEARS THAT THEY ARE NO LONGER ACTIVELY"},
    {17, 1, " PURSUED BY FISHERMEN"},
};
// The record is laid out as for other species; the notice on the first two screens does not
// replace it.
constexpr ScreenLine kStripedBassRecords[] = {
    {3, 6, "Virginia's largest Striped Bass"},
    {6, 6, "was caught by R. Amberly in"},
    {9, 6, "the Mattaponi River in 1981."},
    {12, 6, "Weight = 61 lbs."},
};

// 25. SWORDFISH
constexpr ScreenLine kSwordfishBait[] = {
    {2, 16, "SWORDFISH"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "WHOLE SQUID AND FISH"},
    {12, 1, " FISHING METHODS"},
    {15, 6, "FISH AT NIGHT FROM DRIFTING BOAT"},
    {18, 6, "USING NATURAL BAIT, WEIGHTED"},
    {21, 6, "TO MAINTAIN A SPECIFIC DEPTH"},
};
constexpr ScreenLine kSwordfishArea[] = {
    {2, 11, "FISH THE SWORDFISH"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "OFFSHORE OCEAN WATERS"},
    {12, 1, " FISHING SEASON"},
    {15, 6, "APRIL - OCTOBER"},
};
constexpr ScreenLine kSwordfishRecords[] = {
    {3, 6, "Virginia's largest Swordfish"},
    {6, 6, "was caught by L. Cavanaugh"},
    {9, 6, "in Norfolk Canyon in 1978."},
    {12, 6, "Weight = 381 lbs. 8 oz."},
};

// 26. TARPON
constexpr ScreenLine kTarponBait[] = {
    {2, 16, "TARPON"},
    {4, 1, " BAITS AND LURES"},
    {6, 4, "LIVE SPOT, CROAKER, SMALL FISH"},
    {8, 4, "WHOLE SQUID, FEATHERED LURES,"},
    {10, 4, "MIRROR PLUGS"},
    {13, 1, " FISHING METHODS"},
    {15, 4, "ANCHOR AND FLOAT LIVE BAIT OUT WITH"},
    {17, 4, "CORK. FISH SLOUGHS AND CHANNELS AT"},
    {19, 4, "LAST HALF OF EBB TIDE AND SHALLOW"},
    {21, 4, "BARS AT HIGH WATER. CAST LURES TO"},
    {23, 4, "ROLLING FISH"},
};
// The season is one range written over two rows, 18 and 21, so neither line makes sense without
// the other.
constexpr ScreenLine kTarponArea[] = {
    {2, 11, "FISH THE TARPON"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "BAY WATERS AND INLETS OF"},
    {12, 6, "EASTERN SHORE"},
    {15, 1, " FISHING SEASON"},
    {18, 6, "LATE JUNE THROUGH"},
    {21, 6, "EARLY SEPTEMBER"},
};
constexpr ScreenLine kTarponRecords[] = {
    {3, 6, "Virginia's largest Tarpon was"},
    {6, 6, "caught by E. Stroud off"},
    {9, 6, "Oyster in 1975."},
    {12, 6, "Weight = 130 lbs."},
};

// 27. TAUTOG
constexpr ScreenLine kTautogBait[] = {
    {2, 16, "TAUTOG"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "BLUE, MOLE, AND FIDDLER CRAB."},
    {12, 1, " FISHING METHODS"},
    {15, 6, "FISH AROUND WRECKS AND"},
    {18, 6, "UNDERWATER OBSTRUCTIONS"},
};
// The season is not always a range of months: here it is a phrase. These lines are for display,
// and their form cannot be relied on for parsing.
constexpr ScreenLine kTautogArea[] = {
    {2, 13, "FISH THE TAUTOG"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "OCEAN WRECKS AND CHESAPEAKE BAY"},
    {12, 6, "BRIDGE-TUNNEL"},
    {15, 1, " FISHING SEASON"},
    {18, 6, "ALL YEAR"},
};
constexpr ScreenLine kTautogRecords[] = {
    {3, 6, "Virginia's largest Tautog"},
    {6, 6, "was caught by M. Ellery"},
    {9, 6, "off Wachapreague in 1987."},
    {12, 6, "Weight = 24 lbs."},
};

// 28. WAHOO
constexpr ScreenLine kWahooBait[] = {
    {2, 16, "WAHOO"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "ARTIFICIAL LURES, FEATHER AND"},
    {12, 6, "NYLON JIGS"},
    {16, 1, " FISHING METHODS"},
    {19, 6, "TROLLING"},
};
// Below the title, this screen matches kWhiteMarlinArea and kYellowfinTunaArea in both text and
// rows. kSwordfishArea uses the same rows but a different season. They are separate arrays, so a
// shared correction has to be made in each.
constexpr ScreenLine kWahooArea[] = {
    {2, 14, "FISH THE WAHOO"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "OFFSHORE OCEAN WATERS"},
    {12, 1, " FISHING SEASON"},
    {15, 6, "JUNE - OCTOBER"},
};
constexpr ScreenLine kWahooRecords[] = {
    {3, 6, "Virginia's largest Wahoo was"},
    {6, 6, "caught by J. Kowalczyk off"},
    {9, 6, "Virginia Beach in 1975."},
    {12, 6, "Weight = 97 lbs."},
};

// 29. WHITE MARLIN
constexpr ScreenLine kWhiteMarlinBait[] = {
    {2, 15, "WHITE MARLIN"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "SMALL WHOLE SQUID, BALAO, AND"},
    {12, 6, "PLASTIC TROLLING LURES"},
    {16, 1, " FISHING METHODS"},
    {19, 6, "TROLLING"},
};
constexpr ScreenLine kWhiteMarlinArea[] = {
    {2, 11, "FISH THE WHITE MARLIN"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "OFFSHORE OCEAN WATERS"},
    {12, 1, " FISHING SEASON"},
    {15, 6, "JUNE - OCTOBER"},
};
// The angler's name is divided between rows 6 and 9, with the place and year after its second
// half, so correcting the name touches both lines.
constexpr ScreenLine kWhiteMarlinRecords[] = {
    {3, 6, "Virginia's largest White Marlin"},
    {6, 6, "was caught by Harriet"},
    {9, 6, "Voss off Virginia Beach in 1978."},
    {12, 6, "Weight = 131 lbs. 10 oz."},
};

// 30. YELLOWFIN TUNA
constexpr ScreenLine kYellowfinTunaBait[] = {
    {3, 14, "YELLOWFIN TUNA"},
    {6, 1, " BAITS AND LURES"},
    {9, 6, "WHOLE SQUID, FEATHER AND"},
    {12, 6, "CEDAR JIGS"},
    {16, 1, " FISHING METHODS"},
    {19, 6, "TROLLING"},
};
// Three area titles have 23 characters but stand at different columns: false albacore at 10,
// speckled trout at 8 and this one at 9, where it runs to 31 and leaves 8 columns before it and 9
// after.
constexpr ScreenLine kYellowfinTunaArea[] = {
    {2, 9, "FISH THE YELLOWFIN TUNA"},
    {6, 1, " FISHING AREAS"},
    {9, 6, "OFFSHORE OCEAN WATERS"},
    {12, 1, " FISHING SEASON"},
    {15, 6, "JUNE - OCTOBER"},
};
// This is the one record with five lines, at rows 2, 5, 8, 11 and 14, so code may not assume four
// lines or a weight in the fourth. The fish's name is also split, between rows 2 and 5.
constexpr ScreenLine kYellowfinTunaRecords[] = {
    {2, 6, "Virginia's largest Yellowfin"},
    {5, 6, "Tuna was caught by Dennis"},
    {8, 6, "Markle Norfolk Canyon"},
    {11, 6, "in 1981."},
    {14, 6, "Weight = 203 lbs. 12 oz."},
};

// Entries stand in number order, so number n is at index n - 1, and the number is repeated in the
// label: 7 and "7.CHANNEL BASS" at index 6. Names are alphabetical, so a fish added in the middle
// renumbers all after it, and the benchmark's 26 and the soak's 7 would then mean other fish.
// Screens go by position, bait, area, records; all are ScreenLine arrays, so the compiler would
// not notice two swapped. A renamed fish needs its label, name and screen texts changed.
constexpr Species kSpecies[] = {
    {1, "1.AMBERJACK", "AMBERJACK",
     {{{kAmberjackBait}, {kAmberjackArea}, {kAmberjackRecords}}}},
    {2, "2.BIGEYE TUNA", "BIGEYE TUNA",
     {{{kBigeyeTunaBait}, {kBigeyeTunaArea}, {kBigeyeTunaRecords}}}},
    {3, "3.BLACK DRUM", "BLACK DRUM",
     {{{kBlackDrumBait}, {kBlackDrumArea}, {kBlackDrumRecords}}}},
    {4, "4.BLUE MARLIN", "BLUE MARLIN",
     {{{kBlueMarlinBait}, {kBlueMarlinArea}, {kBlueMarlinRecords}}}},
    {5, "5.BLUEFIN TUNA", "BLUEFIN TUNA",
     {{{kBluefinTunaBait}, {kBluefinTunaArea}, {kBluefinTunaRecords}}}},
    {6, "6.BLUEFISH", "BLUEFISH",
     {{{kBluefishBait}, {kBluefishArea}, {kBluefishRecords}}}},
    {7, "7.CHANNEL BASS", "CHANNEL BASS",
     {{{kChannelBassBait}, {kChannelBassArea}, {kChannelBassRecords}}}},
    {8, "8.COBIA", "COBIA",
     {{{kCobiaBait}, {kCobiaArea}, {kCobiaRecords}}}},
    {9, "9.CODFISH", "CODFISH",
     {{{kCodfishBait}, {kCodfishArea}, {kCodfishRecords}}}},
    {10, "10.CROAKER", "CROAKER",
     {{{kCroakerBait}, {kCroakerArea}, {kCroakerRecords}}}},
    {11, "11.DOLPHIN", "DOLPHIN",
     {{{kDolphinBait}, {kDolphinArea}, {kDolphinRecords}}}},
    {12, "12.FALSE ALBACORE", "FALSE ALBACORE",
     {{{kFalseAlbacoreBait}, {kFalseAlbacoreArea}, {kFalseAlbacoreRecords}}}},
    {13, "13.FLOUNDER", "FLOUNDER",
     {{{kFlounderBait}, {kFlounderArea}, {kFlounderRecords}}}},
    {14, "14.GRAY TROUT", "GRAY TROUT",
     {{{kGrayTroutBait}, {kGrayTroutArea}, {kGrayTroutRecords}}}},
    {15, "15.KING MACKEREL", "KING MACKEREL",
     {{{kKingMackerelBait}, {kKingMackerelArea}, {kKingMackerelRecords}}}},
    {16, "16.PORGY", "PORGY",
     {{{kPorgyBait}, {kPorgyArea}, {kPorgyRecords}}}},
    {17, "17.SAILFISH", "SAILFISH",
     {{{kSailfishBait}, {kSailfishArea}, {kSailfishRecords}}}},
    {18, "18.SEA BASS", "SEA BASS",
     {{{kSeaBassBait}, {kSeaBassArea}, {kSeaBassRecords}}}},
    {19, "19.SHARK", "SHARK",
     {{{kSharkBait}, {kSharkArea}, {kSharkRecords}}}},
    {20, "20.SHEEPSHEAD", "SHEEPSHEAD",
     {{{kSheepsheadBait}, {kSheepsheadArea}, {kSheepsheadRecords}}}},
    {21, "21.SPADEFISH", "SPADEFISH",
     {{{kSpadefishBait}, {kSpadefishArea}, {kSpadefishRecords}}}},
    {22, "22.SPECKLED TROUT", "SPECKLED TROUT",
     {{{kSpeckledTroutBait}, {kSpeckledTroutArea}, {kSpeckledTroutRecords}}}},
    {23, "23.SPOT", "SPOT",
     {{{kSpotBait}, {kSpotArea}, {kSpotRecords}}}},
    {24, "24.STRIPED BASS", "STRIPED BASS",
     {{{kStripedBassBait}, {kStripedBassArea}, {kStripedBassRecords}}}},
    {25, "25.SWORDFISH", "SWORDFISH",
     {{{kSwordfishBait}, {kSwordfishArea}, {kSwordfishRecords}}}},
    {26, "26.TARPON", "TARPON",
     {{{kTarponBait}, {kTarponArea}, {kTarponRecords}}}},
    {27, "27.TAUTOG", "TAUTOG",
     {{{kTautogBait}, {kTautogArea}, {kTautogRecords}}}},
    {28, "28.WAHOO", "WAHOO",
     {{{kWahooBait}, {kWahooArea}, {kWahooRecords}}}},
    {29, "29.WHITE MARLIN", "WHITE MARLIN",
     {{{kWhiteMarlinBait}, {kWhiteMarlinArea}, {kWhiteMarlinRecords}}}},
    {30, "30.YELLOWFIN TUNA", "YELLOWFIN TUNA",
     {{{kYellowfinTunaBait}, {kYellowfinTunaArea}, {kYellowfinTunaRecords}}}},
};

}  // namespace

// The one way out of this file for the tables, which are otherwise private to it. The span copies
// no species: it points at kSpecies and takes its length, 30, from the array, so a new entry is
// counted without further edits. The tables are constants with static storage, so the span stays
// valid for the whole run and can be used even while other static objects are being set up.
std::span<const Species> catalogueContent() { return kSpecies; }

}  // namespace rivuk
