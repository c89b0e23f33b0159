#pragma once

// The element paths the one-pass reader fills the model by: a tree of groups, each opened by
// an element under its parent group and bound to a group of the model, with the fields it
// reads. The tree and the fields come from the model's description (model_description.h):
// a group member is a group opened by the element of its name, a list member a group opened
// by each element of its name, any other member a field read from the tag of its name and
// converted by its type. The table of exceptions in one_pass_schema.cpp holds what the
// layout names or converts otherwise (dhEmi, CNPJ or CPF, raw texts, versions ...).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nfe/tag_name.h"

namespace quiral::nfe {
class FieldSelection;
} // namespace quiral::nfe

namespace quiral::nfe::one_pass {

// What a group read holds when its fields are written: the first value (trimmed, raw bytes of
// the document) of each watched tag in the group's element, letter case ignored.
struct Group;
struct Schema;

// The fields a selection lets be read, by field name id of a schema, looked up once per
// document and name.
class SelectedFields {
public:
    void reset(const FieldSelection* selection, const Schema* schema);
    // Changes whenever the memo is made anew (another selection or schema).
    std::uint64_t generation() const { return generation_; }
    bool contains(std::int16_t id) const {
        if (!selection_) return true;
        const signed char m = memo_[static_cast<std::size_t>(id)];
        return m < 0 ? lookUp(id) : m != 0;
    }

private:
    bool lookUp(std::int16_t id) const;
    bool sameAsMemo(const FieldSelection& selection, const Schema* schema) const;
    const FieldSelection* selection_ = nullptr;
    const Schema* schema_ = nullptr;
    mutable std::vector<signed char> memo_;  // -1 not looked up yet
    // What the memo was made for, kept from document to document: the selection's names
    // (their hashes and own copies) and whether it reads the taxes.
    const Schema* memoSchema_ = nullptr;
    std::vector<std::pair<std::uint32_t, std::string>> memoNames_;
    bool memoTaxes_ = false;
    std::uint64_t generation_ = 0;
};

class GroupValues {
public:
    GroupValues(const Group& group, const std::string_view* values, const SelectedFields& selected)
        : group_(group), values_(values), selected_(selected) {}
    // The value of watched tag `slot`; empty when absent.
    std::string_view raw(std::uint8_t slot) const { return values_[slot]; }
    bool found(std::uint8_t slot) const { return values_[slot].data() != nullptr; }
    // The value of a text or number field: empty when the selection of fields leaves it out.
    std::string_view selected(std::uint8_t slot) const {
        const std::string_view v = values_[slot];
        return v.empty() || selected_.contains(watchId(slot)) ? v : std::string_view{};
    }

private:
    std::int16_t watchId(std::uint8_t slot) const;
    const Group& group_;
    const std::string_view* values_;
    const SelectedFields& selected_;
};

// Behaviours of a group beyond its plain fields.
enum class Hook : std::uint8_t {
    None,
    Ide,           // cNF 0 becomes -2
    Address,       // cPais 0 becomes 1058, empty xPais "BRASIL"
    Dest,          // its absence sets indIEDest
    Item,          // det: nItem from the start tag; vIPIDevol when impostoDevol is absent
    TaxIpi,        // imposto/IPI: default CST; watches vIPIDevol for its item
    TaxIpiCst,     // IPITrib, IPINT
    Icms,          // ICMSPart / ICMSST inside change the CST
    ReturnedIpi,   // impostoDevol/IPI
    ReturnGroup,   // impostoDevol
    Observation,   // obsCont / obsFisco: xCampo attribute
    SupplyDay,     // cana/forDia: dia attribute
    Supplement,    // infNFeSupl: qrCode loses a CDATA wrapper once more
    Reference,     // ide/NFref: read by its own rules
    Taxes,         // det/imposto: passed over whole when nothing in it is read
};

struct Field {
    std::vector<std::uint8_t> slots;  // watched tags it reads
    bool tax = false;                 // skipped when the selection skips the taxes
    bool date = false;                // read whatever the selection
    // Whether reading it from empty values leaves a new document's (or item's) value as it
    // is: it is then not applied when its values are empty.
    bool emptyKeeps = false;
    std::function<void(void* group, const GroupValues& values)> apply;
    // Reads it from empty values into `group` and tells whether that changed it (restoring it).
    std::function<bool(void* group)> emptyChanges;
};

struct Group {
    std::uint16_t index = 0;   // its place among the schema's groups (Schema::groupCount)
    std::string path;          // dotted model path, "det.prod"
    std::string element;       // the element that opens it
    bool list = false;         // a new item per element
    bool tax = false;          // its fields are the taxes
    Hook hook = Hook::None;
    // The model group an element opens, from the parent group's.
    std::function<void*(void* parent)> open;
    std::vector<std::string> watchedNames;  // the tags its fields read, by slot
    std::vector<Field> fields;
    std::vector<std::unique_ptr<Group>> children;

    std::uint8_t watch(std::string_view name);  // adds it when new
    const Group* child(std::string_view name) const;

    // Filled when the schema is finished: the schema's field name id of each watched tag, and
    // the slot watching each field name id (-1: none).
    std::vector<std::int16_t> watchIds;
    std::vector<std::int16_t> slotById;
};

inline std::int16_t GroupValues::watchId(std::uint8_t slot) const { return group_.watchIds[slot]; }

// What the schema knows of an element name.
struct NameInfo {
    std::int16_t fieldId = -1;  // a field name (letter case ignored), or -1
    bool group = false;         // the name, exactly, opens a group somewhere
    std::int8_t reform = -1;    // a name of the tax reform's (Schema::reformNames), letter case ignored
};

// The groups of one layout version class (below 3, 3.x, 4 and above).
struct Schema {
    Group root;  // the document: Signature's values; its children are the groups read first
    std::size_t groupCount = 0;
    // Every watched name once, letter case folded (its index is its field name id), and every
    // name that opens a group somewhere: an element of such a name found where its group does
    // not belong makes a document not plain.
    std::vector<std::string> fieldNames;
    std::vector<std::string> groupNames;

    // The tax reform's fields and groups are read by the search reader, which has its own
    // rules for them (the layout version, values found anywhere in a part of the tax): a
    // document that holds one is not plain, unless the selection of fields reads nothing of
    // it. Each is the reform's own member of a group the layout had before.
    struct ReformName {
        std::string name;
        bool tax = false;     // inside imposto: read with the taxes
        bool always = false;  // read whatever the selection
        std::vector<std::int16_t> fieldIds;  // the field names read in it
    };
    std::vector<ReformName> reformNames;

    // `hash` is detail::nameHash(name).
    NameInfo classify(std::string_view name, std::uint32_t hash) const;
    int fieldId(std::string_view name) const;

    struct Entry {
        std::uint32_t hash;
        std::string folded;
        NameInfo info;
        std::vector<std::string> groups;  // exact names of groups with this folded name
    };
    std::vector<Entry> entries;
    struct Slot {
        std::uint32_t hash = 0;
        std::int16_t entry = -1;  // -1: free
    };
    std::vector<Slot> table;  // open addressing by hash
};

// The schema of a layout version (as InfNFe::layoutVersion gives it); built once per class.
const Schema& schemaFor(double version);

// The conversions the search reader applies, on a raw value of the document.
std::string textValue(std::string_view raw);  // a text field, UTF-8
// The first "<![CDATA[" and the first "]]>" removed.
void removeCdata(std::string& text);

} // namespace quiral::nfe::one_pass
