/*
 * Tests the compile-time checks of the model description: ModelGroup specializations list a type's
 * members by name and member pointer, and model_check compares that list with the members the type
 * really has. Complete and incomplete descriptions of local types show which cases the check
 * accepts and which it refuses. The model's own groups must pass, and forEachMember must visit
 * members in the listed order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nfe/model_description.h"

namespace quiral::nfe {
namespace {

struct Sample {
    std::string a;
    std::int32_t b{};
    Money c;
};

// A class with constructors, like NFe.
class Built {
public:
    // Built has its own constructors, so it is not an aggregate, yet its full description still
    // passes the check.
    Built() : Built(1) {}
    explicit Built(int n) { b.nNF = n; }
    InfNFe a;
    Ide b;
};

} // namespace

// Each visitor call pairs a member's name with its member pointer; the specializations sit outside
// the unnamed namespace because ModelGroup is a template of quiral::nfe.
template <>
struct ModelGroup<Sample> {
    static constexpr void members(auto&& v) {
        v("a", &Sample::a);
        v("b", &Sample::b);
        v("c", &Sample::c);
    }
};

template <>
struct ModelGroup<Built> {
    static constexpr void members(auto&& v) {
        v("a", &Built::a);
        v("b", &Built::b);
    }
};

namespace {

// The checks behind forEachMember, on groups whose descriptions are right and wrong.
struct Partial {
    std::string a;
    std::int32_t b{};
    Money c;
};
struct Repeated {
    std::string a;
    std::int32_t b{};
};
class BuiltPartial {
public:
    BuiltPartial() {}
    InfNFe a;
    Ide b;
};

} // namespace

template <>
struct ModelGroup<Partial> {
    // Leaves out b, so the check fails.
    static constexpr void members(auto&& v) {
        v("a", &Partial::a);
        v("c", &Partial::c);
    }
};

template <>
struct ModelGroup<Repeated> {
    // Lists a twice: the count of two matches the two members, yet the check fails, so it does
    // more than compare counts.
    static constexpr void members(auto&& v) {
        v("a", &Repeated::a);
        v("a", &Repeated::a);
    }
};

template <>
struct ModelGroup<BuiltPartial> {
    // Describes only b, leaving out a.
    static constexpr void members(auto&& v) { v("b", &BuiltPartial::b); }
};

namespace {

TEST(ModelDescription, CheckFindsAMemberLeftOut) {
    static_assert(model_check::aggregateMembers<Sample>() == 3);
    static_assert(model_check::describesEveryMember<Sample>());
    static_assert(model_check::describesEveryMember<Built>());
    static_assert(!model_check::describesEveryMember<Partial>());
    static_assert(!model_check::describesEveryMember<Repeated>());
    static_assert(!model_check::describesEveryMember<BuiltPartial>());
    SUCCEED();
}

TEST(ModelDescription, EveryGroupOfTheModelIsDescribedWhole) {
    static_assert(model_check::describesEveryMember<NFe>());
    static_assert(model_check::describesEveryMember<Pag>());
    // For ICMS only the two counts are compared.
    static_assert(model_check::aggregateMembers<ICMS>() == model_check::describedMembers<ICMS>());
    static_assert(model_check::describesEveryMember<Prod>());
    static_assert(model_check::describesEveryMember<Det>());
    SUCCEED();
}

TEST(ModelDescription, MembersComeInModelOrder) {
    std::vector<std::string> names;
    // The visitor's second argument is unused; names come back in description order.
    forEachMember<NFe>([&](const char* name, auto) { names.emplace_back(name); });
    const std::vector<std::string> expected = {
        "infNFe", "ide",     "emit",    "avulsa",    "dest",    "retirada", "entrega",    "det",
        "total",  "transp",  "cobr",    "pag",       "infIntermed", "infAdic", "exporta", "compra",
        "cana",   "Signature", "procNFe", "autXML", "infNFeSupl", "infRespTec"};
    EXPECT_EQ(names, expected);
    names.clear();
    forEachMember<Pag>([&](const char* name, auto) { names.emplace_back(name); });
    EXPECT_EQ(names, std::vector<std::string>{"vTroco"});
}

} // namespace
} // namespace quiral::nfe
