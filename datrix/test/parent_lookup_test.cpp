// The parent lookup of a constructor or selector when the parent is neither a type constructor
// nor a family that has it: the two PANIC failures, with each entry's prefix.
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace parent_lookup_test_cpp {

using namespace datrix_fixtures;

TEST(ParentLookup, UnexpectedParentsAndLostInstances) {
    Recorder env;
    env.addDec(Dec(ClassD{{}, nm(U"K"), {rv(U"a")}, {}, {}}));
    env.addDec(Dec(DataFamilyD{nm(U"F"), {rv(U"a")}, std::nullopt}));
    env.addDec(Dec(DataInstD{{}, std::nullopt, ap(C(U"F"), C(U"Int")), std::nullopt,
                             {RecC{nm(U"FInt"), {{nm(U"fx"), noBang(), C(U"Int")}}}}, {}}));
    // A constructor and selectors whose parents do not hold them.
    env.addInfo(nm(U"Stray"), DataConI{nm(U"Stray"), C(U"K"), nm(U"K")});
    env.addInfo(nm(U"Lost"), DataConI{nm(U"Lost"), ap(C(U"F"), C(U"Bool")), nm(U"F")});
    env.addInfo(nm(U"ofClass"), VarI{nm(U"ofClass"), fn(ap(C(U"K"), V(U"a")), C(U"Int")), std::nullopt});
    env.addInfo(nm(U"lostField"), VarI{nm(U"lostField"), fn(ap(C(U"F"), C(U"Int")), C(U"Int")), std::nullopt});
    struct Case {
        const char32_t* name;
        std::string message;
    } cases[] = {
        {U"Stray", "PANIC: reifyParent unexpected parent"},
        {U"Lost", "PANIC: reifyParent lost the instance"},
        {U"ofClass", "PANIC: reifyRecordType unexpected parent"},
        {U"lostField", "PANIC: reifyRecordType lost the instance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failureOf([&] { runQ(env, reifyDatatype(nm(c.name))); }), c.message);
        EXPECT_EQ(failureOf([&] { runQ(env, reifyConstructor(nm(c.name))); }), c.message);
    }
    // The instance that holds the constructor is found.
    DatatypeInfo di = runQ(env, reifyDatatype(nm(U"FInt")));
    EXPECT_EQ(di.datatypeName, nm(U"F"));
    EXPECT_EQ(di.datatypeVariant, DatatypeVariant::DataInstance);
}

} // namespace parent_lookup_test_cpp
