/*
 * Creates, saves and restores multiply-with-carry generators, whose state is 258 words of 32 bits.
 * A Gen holds that state for drawing and a Seed holds a copy of it as a vector; save and restore
 * copy the same bytes in opposite directions, so a restored generator goes on from where the saved
 * one stood. New generators start from a fixed table in create, or from the system's random device
 * in createSystemSeed and createSystemRandom. When the device fails or gives no words, both fall
 * back to the clock, and an atomic flag shared across the process keeps the warning about it from
 * being repeated.
 */
#include "System/Random/MWC.hpp"

#include "Data/Vector/Show.hpp"
#include "System/IO.hpp"
#include "System/Random/MWC/SeedSource.hpp"
#include "qz/Exception.hpp"

#include <atomic>
#include <cstring>
#include <string_view>

namespace qz::System::Random::MWC {

namespace {
// These 256 words are two short of a full state, so create passes them through initializeWith and
// can't copy them in as restore does.
constexpr Word32 kDefaultSeed[256] = {
    0x7042e8b3, 0x06f7f4c5, 0x789ea382, 0x6fb15ad8, 0x54f7a879, 0x0474b184,
    0xb3f8f692, 0x4114ea35, 0xb6af0230, 0xebb457d2, 0x47693630, 0x15bc0433,
    0x2e1e5b18, 0xbe91129c, 0xcc0815a0, 0xb1260436, 0xd6f605b1, 0xeaadd777,
    0x8f59f791, 0xe7149ed9, 0x72d49dd5, 0xd68d9ded, 0xe2a13153, 0x67648eab,
    0x48d6a1a1, 0xa69ab6d7, 0x236f34ec, 0x4e717a21, 0x9d07553d, 0x6683a701,
    0x19004315, 0x7b6429c5, 0x84964f99, 0x982eb292, 0x3a8be83e, 0xc1df1845,
    0x3cf7b527, 0xb66a7d3f, 0xf93f6838, 0x736b1c85, 0x5f0825c1, 0x37e9904b,
    0x724cd7b3, 0xfdcb7a46, 0xfdd39f52, 0x715506d5, 0xbd1b6637, 0xadabc0c0,
    0x219037fc, 0x9d71b317, 0x3bec717b, 0xd4501d20, 0xd95ea1c9, 0xbe717202,
    0xa254bd61, 0xd78a6c5b, 0x043a5b16, 0x0f447a25, 0xf4862a00, 0x48a48b75,
    0x1e580143, 0xd5b6a11b, 0x6fb5b0a4, 0x5aaf27f9, 0x668bcd0e, 0x3fdf18fd,
    0x8fdcec4a, 0x5255ce87, 0xa1b24dbf, 0x3ee4c2e1, 0x9087eea2, 0xa4131b26,
    0x694531a5, 0xa143d867, 0xd9f77c03, 0xf0085918, 0x1e85071c, 0x164d1aba,
    0xe61abab5, 0xb8b0c124, 0x84899697, 0xea022359, 0x0cc7fa0c, 0xd6499adf,
    0x746da638, 0xd9e5d200, 0xefb3360b, 0x9426716a, 0xabddf8c2, 0xdd1ed9e4,
    0x17e1d567, 0xa9a65000, 0x2f37dbc5, 0x9a4b8fd5, 0xaeb22492, 0x0ebe8845,
    0xd89dd090, 0xcfbb88c6, 0xb1325561, 0x6d811d90, 0x03aa86f4, 0xbddba397,
    0x0986b9ed, 0x6f4cfc69, 0xc02b43bc, 0xee916274, 0xde7d9659, 0x7d3afd93,
    0xf52a7095, 0xf21a009c, 0xfd3f795e, 0x98cef25b, 0x6cb3af61, 0x6fa0e310,
    0x0196d036, 0xbc198bca, 0x15b0412d, 0xde454349, 0x5719472b, 0x8244ebce,
    0xee61afc6, 0xa60c9cb5, 0x1f4d1fd0, 0xe4fb3059, 0xab9ec0f9, 0x8d8b0255,
    0x4e7430bf, 0x3a22aa6b, 0x27de22d3, 0x60c4b6e6, 0x0cf61eb3, 0x469a87df,
    0xa4da1388, 0xf650f6aa, 0x3db87d68, 0xcdb6964c, 0xb2649b6c, 0x6a880fa9,
    0x1b0c845b, 0xe0af2f28, 0xfc1d5da9, 0xf64878a6, 0x667ca525, 0x2114b1ce,
    0x2d119ae3, 0x8d29d3bf, 0x1a1b4922, 0x3132980e, 0xd59e4385, 0x4dbd49b8,
    0x2de0bb05, 0xd6c96598, 0xb4c527c3, 0xb5562afc, 0x61eeb602, 0x05aa192a,
    0x7d127e77, 0xc719222d, 0xde7cf8db, 0x2de439b8, 0x250b5f1a, 0xd7b21053,
    0xef6c14a1, 0x2041f80f, 0xc287332e, 0xbb1dbfd3, 0x783bb979, 0x9a2e6327,
    0x6eb03027, 0x0225fa2f, 0xa319bc89, 0x864112d4, 0xfe990445, 0xe5e2e07c,
    0xf7c6acb8, 0x1bc92142, 0x12e9b40e, 0x2979282d, 0x05278e70, 0xe160ba4c,
    0xc1de0909, 0x458b9bf4, 0xbfce9c94, 0xa276f72a, 0x8441597d, 0x67adc2da,
    0x6162b854, 0x7f9b2f4a, 0x0d995b6b, 0x193b643d, 0x399362b3, 0x8b653a4b,
    0x1028d2db, 0x2b3df842, 0x6eecafaf, 0x261667e9, 0x9c7e8cda, 0x46063eab,
    0x7ce7a3a1, 0xadc899c9, 0x017291c4, 0x528d1a93, 0x9a1ee498, 0xbb7d4d43,
    0x7837f0ed, 0x34a230cc, 0x614a628d, 0xb03f93b8, 0xd72e3b08, 0x604c98db,
    0x3cfacb79, 0x8b81646a, 0xc0f082fa, 0xd1f92388, 0xe5a91e39, 0xf95c756d,
    0x1177742f, 0xf8819323, 0x5c060b80, 0x96c1cd8f, 0x47d7b440, 0xbbb84197,
    0x35f749cc, 0x95b0e132, 0x8d90ad54, 0x5c3f9423, 0x4994005b, 0xb58f53b9,
    0x32df7348, 0x60f61c29, 0x9eae2f32, 0x85a3d398, 0x3b995dd4, 0x94c5e460,
    0x8e54b9f3, 0x87bc6e2a, 0x90bbf1ea, 0x55d44719, 0x2cbbfe6e, 0x439d82f0,
    0x4eb3782d, 0xc3f1e669, 0x61ff8d9e, 0x0909238d, 0xef406165, 0x09c1d762,
    0x705d184f, 0x188f2cc4, 0x9c5aa12a, 0xc7a5d70e, 0xbc78cb1b, 0x1d26ae62,
    0x23f96ae3, 0xd456bf32, 0xe4654f55, 0x31462bd8
};
// 1032 bytes. It has to agree with Gen::size() words, because save allocates by that size but
// copies by this one.
constexpr std::size_t kStateBytes = 258 * sizeof(Word32);
} // namespace

const SeedVector& defaultSeed() {
    // Built on the first call, which the language makes safe among threads, and kept until the
    // program ends, so callers may hold on to the reference.
    static const SeedVector v = SeedVector::fromList(std::vector<Word32>(std::begin(kDefaultSeed), std::end(kDefaultSeed)));
    return v;
}

bool operator==(const Seed& a, const Seed& b) noexcept {
    const SeedVector& x = a.v_;
    const SeedVector& y = b.v_;
    // Comparing lengths first keeps memcmp within both buffers. Empty vectors are settled before
    // it, since their data pointers may be null, which memcmp doesn't allow even for zero bytes.
    return x.basicLength() == y.basicLength() &&
           (x.basicLength() == 0 || std::memcmp(x.data(), y.data(), x.size() * sizeof(Word32)) == 0);
}

Gen create() {
    const SeedVector& d = defaultSeed();
    // Nothing random goes in, so two generators made this way give the same sequence.
    return initializeWith(d.basicLength(), [&d](Int i) { return d.basicUnsafeIndex(i); });
}

Seed save(const Gen& g) {
    auto mv = SeedVector::Mutable::basicUnsafeNew(Gen::size());
    std::memcpy(mv.data(), g.words(), kStateBytes);
    // mv is local and isn't written after this, so the Seed can't change later even if the freeze
    // shares the buffer and doesn't copy it.
    return Seed(SeedVector::basicUnsafeFreeze(mv));
}

Gen restore(const Seed& s) {
    // Seeds are made only with 258 words; the check keeps a step from ever reading past them.
    Data::Vector::Generic::checkLengthsMatch(Gen::size(), s.vector().basicLength());
    Gen g;
    // Overwrites the whole state, so nothing of the default-constructed Gen remains in the result.
    std::memcpy(g.q_.data(), s.vector().data(), kStateBytes);
    return g;
}

namespace detail {

namespace {

// Keeping the flag inside a function means it is ready even when a generator is seeded during the
// start-up of another static object.
std::atomic<bool>& warnedFlag() noexcept {
    static std::atomic<bool> flag{false};
    return flag;
}

void warnOnce() {
    // exchange sets the flag and reads the old value in one step, so of several threads arriving
    // together just one sees false and prints. A separate load and store could let two through.
    // The flag is set before the writing, so a failed write isn't tried again.
    if (warnedFlag().exchange(true, std::memory_order_acq_rel)) return;
    try {
        const auto& err = System::IO::stderr();
        constexpr std::string_view l1 = "Warning: Couldn't use randomness source /dev/urandom\n";
        constexpr std::string_view l2 = "Warning: using system clock for seed instead (quality will be lower)\n";
        // The length comes from the string_view and so leaves out the terminating null.
        System::IO::hPutBuf(err, l1.data(), static_cast<Int>(l1.size()));
        System::IO::hPutBuf(err, l2.data(), static_cast<Int>(l2.size()));
    } catch (const IOException&) {
        // A closed or broken standard error must not stop the seeding.
    }
}

} // namespace

// Tells that the fallback was reached, not that the text got out: the flag is already set while
// the lines are being written, and stays set if writing fails.
bool seedCreatetionWarned() noexcept { return warnedFlag().load(std::memory_order_acquire); }

// If the device gives 10 words, those 10 are returned without a warning. If it gives none or
// raises an IOException, the clock supplies the words. Exceptions of other types pass to the
// caller.
std::vector<Word32> systemSeedWords(const std::string& device) {
    std::vector<Word32> words;
    bool failed = false;
    try {
        words = SeedSource::acquireSeedSystem<Word32>(256, device);
        // A device that ends early is no failure: the words it gave seed the generator. Only
        // one that gives none leaves nothing to seed with.
        failed = words.empty();
    } catch (const IOException&) {
        failed = true;
    }
    if (!failed) return words;
    warnOnce();
    // Taken at every failed attempt, while the warning before it appears only at the first.
    return SeedSource::acquireSeedTime();
}

} // namespace detail

Seed createSystemSeed() {
    std::vector<Word32> w = detail::systemSeedWords(SeedSource::randomSourceName());
    // The result is a Seed, which can be stored and later passed to restore to repeat a run.
    // createSystemRandom goes straight to a generator, whose state has to be saved to get the
    // same.
    return toSeed(w);
}

GenIO createSystemRandom() {
    std::vector<Word32> w = detail::systemSeedWords(SeedSource::randomSourceName());
    return initialize(w);
}

} // namespace qz::System::Random::MWC

namespace qz::System::Random::Internal {

void FrozenGenInstance<MWC::Seed>::overwriteGen(MutableGen& g, const Seed& s) {
    // Replaces the state in place, so code holding a reference to g draws from the new state.
    // restore checks the length first, and if that throws, g keeps its old state.
    g = MWC::restore(s);
}

} // namespace qz::System::Random::Internal

namespace qz {

void ShowInstance<System::Random::MWC::Seed>::showsPrec(Int d, const System::Random::MWC::Seed& s, String& out) {
    // A precedence above 10 means the seed is itself a constructor's argument, as inside Just, and
    // needs parentheses. At 10 or below the text starts directly with Seed.
    if (d > 10) out.push_back(U'(');
    out += U"Seed ";
    qz::showsPrec(0, s.vector(), out);
    if (d > 10) out.push_back(U')');
}

} // namespace qz
