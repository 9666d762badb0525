/*
 * Stores a CdToc, holding an MCN, a write method per session, a track with pregap, indexes, ISRC
 * and flags, and CD-Text packs, into a KeyValueFile. It then checks that restore rebuilds an equal
 * value and refuses each single malformed key.
 */
#include <gtest/gtest.h>

#include "engine/cd/cdtextpacks.h"
#include "engine/cd/cdtoc.h"
#include "engine/base/keyvaluefile.h"

using namespace corvanth::engine;
using namespace corvanth::engine::cd;

TEST(CdToc, StoredTableReadsBackAndMalformedOnesAreRefused)
{
    CdToc toc;
    toc.mcn = "0123456789012";
    toc.methods[1] = WriteMethod::DAO96;
    Track t;
    t.number = 1;
    t.length = 500;
    t.pregap = 150;
    t.indexes = {100, 200};
    t.isrc = "USABC2600001";
    t.flags.preEmphasis = true;
    toc.tracks.push_back(t);
    CdText text;
    text.tracks.resize(1);
    text.tracks[0].title = "x";
    toc.cdText = buildCdTextPacks(text).value();
    KeyValueFile kv;
    toc.store(kv);
    CdToc back;
    ASSERT_TRUE(CdToc::restore(kv, back));
    EXPECT_EQ(back, toc);

    struct Case {
        const char *key, *value;
    };
    // Each case overwrites one key in a copy of the good file, so the refusal comes from that key
    // alone. The cases are bad fields in the track record, too few fields, indexes out of order or
    // past the 500-sector track, an ill-formed ISRC, a short MCN, unreadable CD-Text and an
    // unknown method number.
    const Case bad[] = {{"cd.track.1", "9,0,150,500,0,0"},       {"cd.track.1", "0,0,150,0,0,0"},
                        {"cd.track.1", "0,-151,150,500,0,0"},    {"cd.track.1", "0,0,150,500"},
                        {"cd.track.1.indexes", "200,100"},        {"cd.track.1.indexes", "100,500"},
                        {"cd.track.1.isrc", "nonsense"},          {"cd.mcn", "12"},
                        {"cd.text", "zz"},                        {"cd.method.1", "7"}};
    for (const Case &c : bad) {
        KeyValueFile broken = kv;
        broken.set(c.key, c.value);
        CdToc ignored;
        EXPECT_FALSE(CdToc::restore(broken, ignored)) << c.key << "=" << c.value;
    }
}
