/*
 * Flattens an NFe into (path, value) pairs by walking its model description at compile time, and
 * turns each value into text. Walker recurses through groups and lists and converts each leaf
 * field to a FieldValue. visitFields starts it at the root with an empty path, and
 * formatFieldValue renders one variant.
 */
#include "nfe/nfe_fields.h"

#include <cstdio>
#include <type_traits>

#include "nfe/model_description.h"

namespace quiral::nfe {
namespace {

// The view refers to the document's own string, so it is valid only while that document lives.
FieldValue toValue(const std::string& v) { return std::string_view(v); }
FieldValue toValue(std::int32_t v) { return v; }
FieldValue toValue(Money v) { return v; }
FieldValue toValue(double v) { return v; }
FieldValue toValue(DateTime v) { return v; }
// The table travels with the number so that text() can name it, and equality also compares the
// table.
template <NFeEnum E>
FieldValue toValue(E v) { return EnumValue{&enumTableOf(v), static_cast<int>(v)}; }

std::string join(const std::string& path, const char* name) {
    // At the root, "ide" stays "ide". Under "ide", "nNF" becomes "ide.nNF".
    return path.empty() ? std::string(name) : path + "." + name;
}

// Walks the model by its description: a group's members in order; a subgroup or list is
// walked where it stands; each field goes to the callback with its reference value.
class Walker {
public:
    explicit Walker(const FieldPairCallback& callback) : callback_(callback) {}

    template <typename G>
    void group(const std::string& path, const G& group, const G& reference) {
        forEachMember<G>([&](const char* name, auto member) {
            using M = std::remove_cvref_t<decltype(group.*member)>;
            // The list test comes first, so a type that is both a list and a group is walked as a
            // list.
            if constexpr (ModelListType<M>) list(join(path, name), group.*member, reference.*member);
            else if constexpr (ModelGroupType<M>) this->group(join(path, name), group.*member, reference.*member);
            else callback_(join(path, name), toValue(group.*member), toValue(reference.*member));
        });
    }

private:
    template <typename L>
    void list(const std::string& path, const L& list, const L& reference) {
        using Item = typename L::value_type;
        // A list with fields of its own (pag.vTroco) walks them first.
        if constexpr (!std::is_same_v<L, OwnedList<Item>>) group(path, list, reference);
        // Built once per item type and used as the reference for every item, whatever the
        // reference document's list holds.
        static const Item fresh{};
        // Under "det", item 0 gets the path "det[0]".
        for (int i = 0; i < list.count(); ++i) group(path + "[" + std::to_string(i) + "]", list.at(i), fresh);
    }

    // Held by reference, so the Walker must not outlive the callback. visitFields keeps both
    // local.
    const FieldPairCallback& callback_;
};

} // namespace

void visitFields(const NFe& nfe, const NFe& reference, const FieldPairCallback& callback) {
    Walker walker(callback);
    walker.group(std::string(), nfe, reference);
}

void visitFields(const NFe& nfe, const FieldCallback& callback) {
    // The document is its own reference, and the initial value is dropped.
    visitFields(nfe, nfe, [&](const std::string& path, const FieldValue& value, const FieldValue&) {
        callback(path, value);
    });
}

std::string formatFieldValue(const FieldValue& value) {
    struct Formatter {
        std::string operator()(std::string_view v) const { return std::string(v); }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(Money v) const { return v.toPlainString(); }
        std::string operator()(double v) const {
            char buffer[40];
            // For example, 0.1 gives "0.1" and 1e12 gives "1e+12".
            std::snprintf(buffer, sizeof buffer, "%.10g", v);
            return buffer;
        }
        std::string operator()(DateTime v) const { return v.toIsoString(); }
        std::string operator()(const EnumValue& v) const { return std::string(v.text()); }
    };
    return std::visit(Formatter{}, value);
}

} // namespace quiral::nfe
