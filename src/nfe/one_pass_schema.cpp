/*
 * Builds, once per layout version class, the tree of groups and fields that the one-pass reader
 * fills the model by. Deriver walks the model's description from NFe down, turning group and list
 * members into child groups and every other member into a field, with kRules changing tags,
 * conversions and versions. build then adds the groups made by hand (signature, references,
 * wrappers, payments) and the hooks. finishSchema marks the fields that empty values leave
 * unchanged, gathers every name into one hash table and numbers the groups. Each field's apply
 * closure converts its watched tags' values from a GroupValues into its model member, and
 * SelectedFields memoizes per field name id what a selection lets be read.
 */
#include "nfe/one_pass_schema.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "nfe/document_list.h"
#include "nfe/enums.h"
#include "nfe/field_selection.h"
#include "nfe/model_description.h"
#include "nfe/text_search.h"
#include "nfe/xml_values.h"

namespace quiral::nfe::one_pass {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// How a field's value is read. By default from the member's type: a text, an integer, a
// decimal (Money), a real (double), a date (DateTime) or an enumeration from its code text.
enum class Kind {
    ByType,
    Raw,              // text as it stands, entities and CDATA kept
    EnumFromInteger,  // an integer's decimal text to the enumeration
    EnumFromReal,     // a real's text form to the enumeration
    DateTime,         // a date with time of day
    Time,
    CnpjCpf,          // CNPJ, or CPF when CNPJ is empty
    StrictInteger,    // the whole text must be an integer
    Skip,             // not read as a field (an attribute, or read by another group)
};

// What the layout names or reads otherwise than the member's name and type say. A path with
// rules and none for the version is not read in that version.
struct Rule {
    // Dotted model path as Deriver builds it, such as "det.prod.CFOP".
    std::string_view path;
    Kind kind;
    // Element name to read; empty keeps the member's name.
    std::string_view tag = {};
    int from = 0;      // version class at or above
    int until = 99;    // version class below
};

// Several rules may name one path, and the last one whose version range holds wins. For example,
// "ide.dEmi" in class 4 takes the first rule (DateTime from "dhEmi"), while the second, below 3,
// fails its range. In class 2 only the second applies (ByType from "dEmi"). "ide.hSaiEnt" in class
// 3 is ruled but no rule applies, so it is not read at all.
constexpr Rule kRules[] = {
    {"ide.dEmi", Kind::DateTime, "dhEmi", 3},
    {"ide.dEmi", Kind::ByType, "dEmi", 0, 3},
    {"ide.dSaiEnt", Kind::DateTime, "dhSaiEnt", 3},
    {"ide.dSaiEnt", Kind::ByType, "dSaiEnt", 0, 3},
    {"ide.hSaiEnt", Kind::Time, {}, 0, 3},
    {"ide.dhCont", Kind::DateTime},
    {"ide.idDest", Kind::ByType, {}, 3},
    {"ide.indFinal", Kind::ByType, {}, 3},
    {"ide.indPres", Kind::ByType, {}, 3},
    {"ide.indIntermed", Kind::ByType, {}, 4},
    {"emit.CNPJCPF", Kind::CnpjCpf},
    {"dest.CNPJCPF", Kind::CnpjCpf},
    {"dest.idEstrangeiro", Kind::ByType, {}, 3},
    {"dest.indIEDest", Kind::ByType, {}, 3},
    {"dest.IM", Kind::ByType, {}, 3},
    {"retirada.CNPJCPF", Kind::CnpjCpf},
    {"entrega.CNPJCPF", Kind::CnpjCpf},
    {"autXML.CNPJCPF", Kind::CnpjCpf},
    {"det.pDevol", Kind::Skip},
    {"det.vIPIDevol", Kind::Skip},
    {"det.prod.nItem", Kind::Skip},
    {"det.prod.CFOP", Kind::Raw},
    {"det.prod.indTot", Kind::EnumFromReal},
    {"det.prod.indEscala", Kind::ByType, {}, 4},
    {"det.prod.CNPJFab", Kind::ByType, {}, 4},
    {"det.prod.cBenef", Kind::ByType, {}, 4},
    {"det.prod.DI.CNPJ", Kind::CnpjCpf},
    {"det.prod.DI.tpViaTransp", Kind::EnumFromInteger},
    {"det.prod.DI.tpIntermedio", Kind::EnumFromInteger},
    {"det.prod.detExport.nRE", Kind::Skip},
    {"det.prod.detExport.chNFe", Kind::Skip},
    {"det.prod.detExport.qExport", Kind::Skip},
    {"det.prod.comb.pMixGN", Kind::ByType, "qMixGN"},
    {"det.prod.comb.CODIF", Kind::Raw},
    {"det.imposto.ICMS.CSOSN", Kind::EnumFromInteger},
    {"det.imposto.IPI.CST", Kind::Skip},
    {"det.imposto.IPI.vBC", Kind::Skip},
    {"det.imposto.IPI.qUnid", Kind::Skip},
    {"det.imposto.IPI.vUnid", Kind::Skip},
    {"det.imposto.IPI.pIPI", Kind::Skip},
    {"det.imposto.IPI.vIPI", Kind::Skip},
    {"det.imposto.ISSQN.indISSRet", Kind::Skip},
    {"total.ISSQNtot.dCompet", Kind::ByType, {}, 3},
    {"transp.transporta.CNPJCPF", Kind::CnpjCpf},
    {"transp.retTransp.CFOP", Kind::Raw},
    {"transp.retTransp.cMunFG", Kind::StrictInteger},
    {"infAdic.obsCont.xCampo", Kind::Skip},
    {"infAdic.obsFisco.xCampo", Kind::Skip},
    {"cana.forDia.dia", Kind::Skip},
    {"infNFeSupl.qrCode", Kind::Skip},
    {"procNFe.dhRecbto", Kind::DateTime},
};

// Groups built by hand below, or not read as groups.
constexpr std::string_view kOwnGroups[] = {
    "infNFe", "Signature", "pag", "ide.NFref", "det.obsCont", "det.obsFisco",
};

// Elements named otherwise than their model member.
std::string_view elementOf(std::string_view path, std::string_view name) {
    // The procNFe member is filled from the protNFe element; every other member is read from the
    // element of its own name.
    if (path == "procNFe") return "protNFe";
    return name;
}

// 2.00 gives class 2, 3.10 gives 3, and 4.00 or any later version gives 4; schemaFor indexes its
// three schemas by class minus 2.
int versionClass(double version) { return version < 3 ? 2 : version < 4 ? 3 : 4; }

// Converts the watched values at slots s0 (and s1 for CnpjCpf) to the member type T. Texts and
// numbers go through selected(), so a field the selection leaves out reads as empty. Any other
// member type fails to compile through the static_assert.
template <typename T>
T convert(Kind kind, const GroupValues& v, std::uint8_t s0, std::uint8_t s1) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (kind == Kind::Raw) return field_value::ansiToUtf8(v.selected(s0));
        std::string r = textValue(v.selected(s0));
        // With an empty or all-blank CNPJ, the CPF slot is read instead.
        if (kind == Kind::CnpjCpf && stripBlanks(r).empty()) r = textValue(v.selected(s1));
        return r;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        // StrictInteger goes through strToInt on the decoded text, while every other integer goes
        // through field_value::integer on the raw value.
        if (kind == Kind::StrictInteger) return field_value::strToInt(textValue(v.selected(s0)));
        return field_value::integer(v.selected(s0));
    } else if constexpr (std::is_same_v<T, Money>) {
        return field_value::decimalMoney(v.selected(s0));
    } else if constexpr (std::is_same_v<T, double>) {
        double d = 0;
        field_value::decimal(v.selected(s0), d);
        return d;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        // Dates are read whatever the selection: a bad one fails the document.
        if (kind == Kind::DateTime) return field_value::dateTime(v.raw(s0));
        if (kind == Kind::Time) return field_value::timeOfDay(v.raw(s0));
        return field_value::date(v.raw(s0));
    } else if constexpr (NFeEnum<T>) {
        // The integer's decimal text is looked up as the code, so a written "01" is matched as
        // "1".
        if (kind == Kind::EnumFromInteger) return textToEnum<T>(std::to_string(field_value::integer(v.selected(s0))));
        if (kind == Kind::EnumFromReal) {
            double d = 0;
            field_value::decimal(v.selected(s0), d);
            // The real is written back through numberText before the lookup, so different
            // spellings of one number give one code.
            return textToEnum<T>(field_value::numberText(d));
        }
        return textToEnum<T>(textValue(v.selected(s0)));
    } else {
        static_assert(sizeof(T) == 0, "a field type the one-pass reader does not convert");
    }
}

// Adds to g a field that writes `member` of model group G. It watches `tag`, or both CNPJ and CPF
// for CnpjCpf, and captures the slots in the apply closure, so the slots must match the
// GroupValues of this same group.
template <typename G, typename T>
void addField(Group& g, T G::*member, Kind kind, std::string_view tag, bool tax) {
    Field f;
    f.tax = tax;
    std::uint8_t s0 = 0, s1 = 0;
    if (kind == Kind::CnpjCpf) {
        s0 = g.watch("CNPJ");
        s1 = g.watch("CPF");
        f.slots = {s0, s1};
    } else {
        s0 = g.watch(tag);
        f.slots = {s0};
    }
    // Date fields are read whatever the selection (see convert).
    f.date = std::is_same_v<T, DateTime>;
    f.apply = [member, kind, s0, s1](void* group, const GroupValues& v) {
        static_cast<G*>(group)->*member = convert<T>(kind, v, s0, s1);
    };
    // Tells markEmptyKeeps whether converting empty values changes the member of a given model
    // object. The member's value is restored before it returns.
    f.emptyChanges = [member, kind](void* group) {
        G& grp = *static_cast<G*>(group);
        const std::string_view none[2] = {std::string_view{}, std::string_view{}};
        // A stand-alone group whose two watch ids are 0 lets slots 0 and 1 be looked up. An empty
        // value always passes selected() unchanged, so the selection plays no part.
        Group dummy;
        dummy.watchIds = {0, 0};
        SelectedFields all;
        T before = grp.*member;
        bool changed = true;
        try {
            grp.*member = convert<T>(kind, GroupValues(dummy, none, all), 0, 1);
            // The member type's == decides, so for example a Money read from "" that equals the
            // initial value counts as kept.
            changed = !(grp.*member == before);
        } catch (const std::exception&) {
            // An empty value is an error for it: always read.
        }
        // The member is restored in both the normal and the exception path, so the probed document
        // is left as it was.
        grp.*member = std::move(before);
        return changed;
    };
    g.fields.push_back(std::move(f));
}

// A rule applied after a group's fields.
template <typename G, typename F>
void addRule(Group& g, F rule) {
    // A rule has no slots and no emptyChanges, so markEmptyKeeps skips it and it is applied every
    // time. Being pushed after the derived fields, it runs after they are written.
    Field f;
    f.apply = [rule](void* group, const GroupValues&) { rule(*static_cast<G*>(group)); };
    g.fields.push_back(std::move(f));
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::unique_ptr<Group> newGroup(const Group& parent, std::string path, std::string_view element, bool list) {
    auto g = std::make_unique<Group>();
    g->path = std::move(path);
    g->element = std::string(element);
    g->list = list;
    // A group is a tax group inside a tax parent or below "det.imposto."; "det.imposto" itself
    // does not match the prefix, but "det.imposto.ICMS" does.
    g->tax = parent.tax || startsWith(g->path, "det.imposto.");
    return g;
}

class Deriver {
public:
    explicit Deriver(int vclass) : vclass_(vclass) {}

    // The fields and subgroups of model group G, under `g`.
    template <typename G>
    void derive(Group& g) {
        // Members are visited in the model description's order, which is also the order of the
        // group's fields and children.
        forEachMember<G>([&](const char* name, auto member) {
            using M = std::remove_cvref_t<decltype(std::declval<G&>().*member)>;
            // Paths are dotted from the root, so NFe's "det" then Det's "prod" gives "det.prod".
            const std::string path = g.path.empty() ? std::string(name) : g.path + "." + name;
            if constexpr (ModelListType<M>) {
                // Groups in kOwnGroups are not derived; build adds them by hand, or they are not
                // read as groups.
                if (ownGroup(path)) return;
                auto child = newGroup(g, path, elementOf(path, name), true);
                // A list group's open adds a new item for each element, while a plain group's open
                // returns the member itself.
                child->open = [member](void* p) -> void* { return &(static_cast<G*>(p)->*member).add(); };
                derive<typename M::value_type>(*child);
                g.children.push_back(std::move(child));
            } else if constexpr (ModelGroupType<M>) {
                if (ownGroup(path)) return;
                auto child = newGroup(g, path, elementOf(path, name), false);
                child->open = [member](void* p) -> void* { return &(static_cast<G*>(p)->*member); };
                derive<M>(*child);
                g.children.push_back(std::move(child));
            } else {
                Kind kind = Kind::ByType;
                std::string_view tag = name;
                bool ruled = false;
                bool applies = false;
                // kind and tag stay at the member's type and name unless a rule whose range holds
                // for this class sets them.
                for (const Rule& r : kRules) {
                    if (r.path != path) continue;
                    ruled = true;
                    if (vclass_ < r.from || vclass_ >= r.until) continue;
                    applies = true;
                    kind = r.kind;
                    if (!r.tag.empty()) tag = r.tag;
                }
                // A member that has rules but none for this class, or whose applying rule is Skip,
                // gets no field here; Skip members are read by a group built by hand, or not at
                // all.
                if ((ruled && !applies) || kind == Kind::Skip) return;
                addField(g, member, kind, tag, g.tax);
            }
        });
    }

private:
    static bool ownGroup(std::string_view path) {
        return std::find(std::begin(kOwnGroups), std::end(kOwnGroups), path) != std::end(kOwnGroups);
    }
    int vclass_;
};

// The schema is built from the model, so a missing group is a logic_error raised at build time and
// not a reading failure.
Group& childOf(Group& g, std::string_view element) {
    for (auto& c : g.children)
        if (c->element == element) return *c;
    throw std::logic_error("one-pass schema: no group " + std::string(element) + " under " + g.path);
}

// A group read into the same model group as its parent (an element that wraps some of the
// group's fields, such as card in a payment).
Group& addWrapper(Group& parent, std::string_view element, Hook hook = Hook::None) {
    // The '/' keeps a wrapper's path apart from the dotted model paths, so kRules never match it.
    auto g = newGroup(parent, parent.path + "/" + std::string(element), element, false);
    g->hook = hook;
    // The wrapper's element opens nothing new: its fields write the parent's model object.
    g->open = [](void* p) { return p; };
    parent.children.push_back(std::move(g));
    return *parent.children.back();
}

// NFref is read by one field over fifteen watched tags, so each reference's sub-elements share the
// group's slots. The first value of cUF, mod and the other shared tags inside the NFref element is
// used by whichever sub-group is present.
void buildReferences(Group& ide) {
    auto g = newGroup(ide, "ide.NFref", "NFref", true);
    g->hook = Hook::Reference;
    g->open = [](void* p) -> void* { return &static_cast<Ide*>(p)->NFref.add(); };
    Group& r = *g;
    const std::uint8_t refNFe = r.watch("refNFe"), refNFeSig = r.watch("refNFeSig"), refCTe = r.watch("refCTe"),
                       refNF = r.watch("refNF"), refNFP = r.watch("refNFP"), cUF = r.watch("cUF"),
                       AAMM = r.watch("AAMM"), CNPJ = r.watch("CNPJ"), CPF = r.watch("CPF"), mod = r.watch("mod"),
                       serie = r.watch("serie"), nNF = r.watch("nNF"), IE = r.watch("IE"), nECF = r.watch("nECF"),
                       nCOO = r.watch("nCOO");
    Field f;
    f.apply = [=](void* p, const GroupValues& v) {
        NFref& ref = *static_cast<NFref*>(p);
        auto raw = [&](std::uint8_t s) { return field_value::ansiToUtf8(v.selected(s)); };
        auto text = [&](std::uint8_t s) { return textValue(v.selected(s)); };
        auto integer = [&](std::uint8_t s) { return field_value::integer(v.selected(s)); };
        ref.refNFe = raw(refNFe);
        ref.refNFeSig = raw(refNFeSig);
        ref.refCTe = raw(refCTe);
        // The sub-elements are tested on their raw text, whatever the selection.
        if (!v.raw(refNF).empty()) {
            ref.refNF.cUF = integer(cUF);
            ref.refNF.AAMM = raw(AAMM);
            ref.refNF.CNPJ = raw(CNPJ);
            ref.refNF.mod = integer(mod);
            ref.refNF.serie = integer(serie);
            ref.refNF.nNF = integer(nNF);
        }
        if (!v.raw(refNFP).empty()) {
            ref.refNFP.cUF = integer(cUF);
            ref.refNFP.AAMM = raw(AAMM);
            std::string cnpjCpf = text(CNPJ);
            if (stripBlanks(cnpjCpf).empty()) cnpjCpf = text(CPF);
            ref.refNFP.CNPJCPF = std::move(cnpjCpf);
            ref.refNFP.IE = raw(IE);
            // The refNFP model holds mod as text; it is written from the integer, so a written
            // "04" becomes "4".
            ref.refNFP.mod = std::to_string(integer(mod));
            ref.refNFP.serie = integer(serie);
            ref.refNFP.nNF = integer(nNF);
        }
        // refECF is written for every reference, so its values are empty when the reference holds
        // no ECF data.
        ref.refECF.mod = textToEnum<EcfModel>(text(mod));
        ref.refECF.nECF = text(nECF);
        ref.refECF.nCOO = text(nCOO);
    };
    r.fields.push_back(std::move(f));
    ide.children.push_back(std::move(g));
}

void buildObservation(Group& parent, std::string path, std::string_view element, bool list,
                      std::function<void*(void*)> open) {
    auto g = newGroup(parent, std::move(path), element, list);
    g->hook = Hook::Observation;
    g->open = std::move(open);
    // Each observation group reads only xTexto; its xCampo attribute is left to the Observation
    // hook.
    addField(*g, &Obs::xTexto, Kind::ByType, "xTexto", false);
    parent.children.push_back(std::move(g));
}

// Folds each byte with foldCase, giving the form under which field names are stored and hashed.
std::string folded(std::string_view name) {
    std::string f(name);
    for (char& c : f) c = static_cast<char>(foldCase(c));
    return f;
}

// Field names are stored folded and group names exactly as written, for the root's children and
// everything below them; duplicates are removed later in finishSchema.
void collectNames(Group& g, Schema& schema) {
    for (const std::string& n : g.watchedNames) schema.fieldNames.push_back(folded(n));
    for (auto& c : g.children) {
        schema.groupNames.push_back(c->element);
        collectNames(*c, schema);
    }
}

// Numbers the groups in pre-order from the root, which gets 0, so count ends as the number of
// groups.
void numberGroups(Group& g, std::size_t& count) {
    g.index = static_cast<std::uint16_t>(count++);
    for (auto& c : g.children) numberGroups(*c, count);
}

// Requires fieldNames and the hash table to be final, because fieldId looks names up through
// classify. Each watched name is a field name, so its id is never -1 here.
void finishGroups(Group& g, const Schema& schema) {
    g.watchIds.clear();
    g.slotById.assign(schema.fieldNames.size(), -1);
    for (std::size_t i = 0; i < g.watchedNames.size(); ++i) {
        const int id = schema.fieldId(g.watchedNames[i]);
        g.watchIds.push_back(static_cast<std::int16_t>(id));
        g.slotById[static_cast<std::size_t>(id)] = static_cast<std::int16_t>(i);
    }
    for (auto& c : g.children) finishGroups(*c, schema);
}

// A linear search over entries by hash and folded name. A field name and a group name that fold
// alike share one entry, and the entry is appended when the name is new.
Schema::Entry& entryFor(Schema& s, std::string_view name) {
    const std::uint32_t h = detail::nameHash(name);
    const std::string f = folded(name);
    for (auto& e : s.entries)
        if (e.hash == h && e.folded == f) return e;
    s.entries.push_back(Schema::Entry{h, f, {}, {}});
    return s.entries.back();
}

// Marks the fields whose reading from empty values keeps the value a new document (or a new
// item of a list) holds, under two different list configurations.
void markEmptyKeeps(Group& g, const std::vector<void*>& objects) {
    // A field is marked as keeping only when empty values leave it unchanged in every object;
    // fields without emptyChanges (rules, hand-built fields) stay unmarked.
    for (Field& f : g.fields) {
        if (!f.emptyChanges) continue;
        f.emptyKeeps = true;
        for (void* o : objects)
            if (f.emptyChanges(o)) f.emptyKeeps = false;
    }
    for (auto& c : g.children) {
        std::vector<void*> inner;
        // Opening a list group adds an item to the temporary documents, so list fields are probed
        // on a new item.
        for (void* o : objects) inner.push_back(c->open(o));
        markEmptyKeeps(*c, inner);
    }
}

// The field names read in every group opened by the reform name `r` (letter case ignored).
void addReformFields(const Group& g, Schema::ReformName& r, bool inside) {
    // Once a group's element matches the reform name, `inside` stays true for all of its
    // descendants, so their watched ids are included too.
    const bool here = inside || (g.element.size() == r.name.size() &&
                                 sameBytesIgnoringCase(g.element.data(), r.name.data(), r.name.size()));
    if (here) r.fieldIds.insert(r.fieldIds.end(), g.watchIds.begin(), g.watchIds.end());
    for (const auto& c : g.children) addReformFields(*c, r, here);
}

void finishSchema(Schema& s) {
    {
        // Two lists with different defaults give new documents with different initial values. A
        // field is marked as keeping only when it keeps the value in both. The documents exist
        // only in this block.
        DocumentList plain;
        DocumentDefaults other;
        other.model = 55;
        other.UF = "SP";
        other.tpAmb = Environment::Testing;
        other.tpEmis = IssueMode::Contingency;
        other.layoutVersion = 3.10;
        DocumentList otherList(other);
        NFe a = plain.newDocument();
        NFe b = otherList.newDocument();
        markEmptyKeeps(s.root, {&a, &b});
    }
    collectNames(s.root, s);
    auto unique = [](std::vector<std::string>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    // Sorted and made unique, so a field name id is the name's index in sorted order, the same on
    // every build of a class.
    unique(s.fieldNames);
    unique(s.groupNames);
    for (std::size_t i = 0; i < s.fieldNames.size(); ++i)
        entryFor(s, s.fieldNames[i]).info.fieldId = static_cast<std::int16_t>(i);
    for (const std::string& n : s.groupNames) {
        Schema::Entry& e = entryFor(s, n);
        e.info.group = true;
        e.groups.push_back(n);
    }
    // The reform names get entries before the table is built, so classify finds them even when no
    // group watches them.
    for (const char* n : {"cMunFGIBS", "dPrevEntrega", "tpNFDebito", "tpNFCredito", "gCompraGov", "gPagAntecipado",
                          "indBemMovelUsado", "tpCredPresIBSZFM", "IS", "IBSCBS", "vItem", "DFeReferenciado", "vNFTot",
                          "ISTot", "IBSCBSTot"}) {
        Schema::ReformName r;
        r.name = n;
        r.tax = r.name == "IS" || r.name == "IBSCBS";
        // Its list entries are made whatever is read in them; a date is read whatever the selection.
        r.always = r.name == "gPagAntecipado" || r.name == "dPrevEntrega";
        entryFor(s, n).info.reform = static_cast<std::int8_t>(s.reformNames.size());
        s.reformNames.push_back(std::move(r));
    }
    // The table size is a power of two, at least 64 and at least four times the entries: 40
    // entries give 160, so 64, 128, then 256. At least three quarters of the slots stay free, so
    // every probe in classify reaches a free slot.
    std::size_t size = 64;
    while (size < s.entries.size() * 4) size *= 2;
    s.table.assign(size, Schema::Slot{});
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        std::size_t j = s.entries[i].hash & (size - 1);
        while (s.table[j].entry >= 0) j = (j + 1) & (size - 1);
        s.table[j] = Schema::Slot{s.entries[i].hash, static_cast<std::int16_t>(i)};
    }
    // This must follow the table's build, as finishGroups looks the watched names up through
    // fieldId.
    finishGroups(s.root, s);
    numberGroups(s.root, s.groupCount);
    // A reform name contributes its own field id, when it is a field name, and every field id
    // watched inside groups it opens.
    for (Schema::ReformName& r : s.reformNames) {
        if (const int id = s.fieldId(r.name); id >= 0) r.fieldIds.push_back(static_cast<std::int16_t>(id));
        addReformFields(s.root, r, false);
    }
}

// Order matters: the derived tree must exist before childOf finds groups in it, and finishSchema
// runs last, over every field and group added.
Schema build(int vclass) {
    Schema s;
    Group& root = s.root;
    Deriver(vclass).derive<NFe>(root);

    // The signature's values are searched in the whole document; its URI is an attribute.
    {
        // These three tags are watched on the root group, and one field writes them all into NFe's
        // Signature.
        const std::uint8_t digest = root.watch("DigestValue"), signature = root.watch("SignatureValue"),
                           certificate = root.watch("X509Certificate");
        Field f;
        f.apply = [=](void* p, const GroupValues& v) {
            Signature& sig = static_cast<NFe*>(p)->Signature;
            sig.DigestValue = textValue(v.selected(digest));
            sig.SignatureValue = textValue(v.selected(signature));
            sig.X509Certificate = textValue(v.selected(certificate));
        };
        root.fields.push_back(std::move(f));
    }

    Group& ide = childOf(root, "ide");
    ide.hook = Hook::Ide;
    addRule<Ide>(ide, [](Ide& i) {
        // Pushed after ide's derived fields, so it sees the cNF value just read.
        if (i.cNF == 0) i.cNF = -2;
    });
    buildReferences(ide);

    auto address = [](Group& g) {
        g.hook = Hook::Address;
        addRule<Endereco>(g, [](Endereco& e) {
            // Runs after the address's fields, so an absent or zero cPais and an empty xPais take
            // these values.
            if (e.cPais == 0) e.cPais = 1058;
            if (e.xPais.empty()) e.xPais = "BRASIL";
        });
    };
    address(childOf(childOf(root, "emit"), "enderEmit"));
    Group& dest = childOf(root, "dest");
    dest.hook = Hook::Dest;
    address(childOf(dest, "enderDest"));

    Group& det = childOf(root, "det");
    det.hook = Hook::Item;
    Group& prod = childOf(det, "prod");
    {
        // nRE, chNFe and qExport are Skip in kRules, so they are read only inside exportInd, into
        // the same DetExport item.
        Group& exportInd = addWrapper(childOf(prod, "detExport"), "exportInd");
        addField(exportInd, &DetExport::nRE, Kind::ByType, "nRE", false);
        addField(exportInd, &DetExport::chNFe, Kind::ByType, "chNFe", false);
        addField(exportInd, &DetExport::qExport, Kind::ByType, "qExport", false);
    }
    Group& imposto = childOf(det, "imposto");
    imposto.hook = Hook::Taxes;
    childOf(imposto, "ICMS").hook = Hook::Icms;
    {
        Group& ipi = childOf(imposto, "IPI");
        ipi.hook = Hook::TaxIpi;
        ipi.watch("vIPIDevol");  // read for the item when it has no impostoDevol
        // The IPI values are Skip in kRules and read only inside IPITrib or IPINT, as tax fields
        // of the same IPI object; IPINT reads only CST.
        Group& trib = addWrapper(ipi, "IPITrib", Hook::TaxIpiCst);
        addField(trib, &IPI::CST, Kind::ByType, "CST", true);
        addField(trib, &IPI::vBC, Kind::ByType, "vBC", true);
        addField(trib, &IPI::qUnid, Kind::ByType, "qUnid", true);
        addField(trib, &IPI::vUnid, Kind::ByType, "vUnid", true);
        addField(trib, &IPI::pIPI, Kind::ByType, "pIPI", true);
        addField(trib, &IPI::vIPI, Kind::ByType, "vIPI", true);
        Group& nt = addWrapper(ipi, "IPINT", Hook::TaxIpiCst);
        addField(nt, &IPI::CST, Kind::ByType, "CST", true);
    }
    {
        // impostoDevol and its IPI write members of the item (Det) and are not tax groups, so
        // their values do not depend on the selection reading the taxes.
        Group& devol = addWrapper(det, "impostoDevol", Hook::ReturnGroup);
        devol.tax = false;
        addField(devol, &Det::pDevol, Kind::ByType, "pDevol", false);
        Group& ipi = addWrapper(devol, "IPI", Hook::ReturnedIpi);
        ipi.tax = false;
        addField(ipi, &Det::vIPIDevol, Kind::ByType, "vIPIDevol", false);
        // obsItem wraps the item's two observations; det.obsCont and det.obsFisco are own groups,
        // so they exist only here.
        Group& obsItem = addWrapper(det, "obsItem");
        obsItem.tax = false;
        buildObservation(obsItem, "det.obsCont", "obsCont", false, [](void* p) -> void* { return &static_cast<Det*>(p)->obsCont; });
        buildObservation(obsItem, "det.obsFisco", "obsFisco", false, [](void* p) -> void* { return &static_cast<Det*>(p)->obsFisco; });
    }

    Group& infAdic = childOf(root, "infAdic");
    // Only the derived children of infAdic named obsCont and obsFisco get the Observation hook.
    for (auto& c : infAdic.children)
        if (c->element == "obsCont" || c->element == "obsFisco") c->hook = Hook::Observation;
    childOf(childOf(root, "cana"), "forDia").hook = Hook::SupplyDay;

    Group& supl = childOf(root, "infNFeSupl");
    supl.hook = Hook::Supplement;
    {
        // qrCode is Skip in kRules and read here. Its value is decoded, then loses its first CDATA
        // start and end. The field is put first among infNFeSupl's fields.
        const std::uint8_t qr = supl.watch("qrCode");
        Field f;
        f.apply = [qr](void* p, const GroupValues& v) {
            std::string q = textValue(v.selected(qr));
            removeCdata(q);
            static_cast<InfNFeSupl*>(p)->qrCode = std::move(q);
        };
        supl.fields.insert(supl.fields.begin(), std::move(f));
    }

    // Payments: from layout 4 the pag group holds vTroco and detPag entries; in layout 3 each
    // entry is a pag group; before 3 they are not read.
    if (vclass >= 3) {
        auto entries = [&](Group& parent, std::string_view element, std::function<void*(void*)> open) {
            // Payment entries get path "pag" in both layouts and read the card's fields through a
            // wrapper into the same DetPag.
            auto e = newGroup(parent, "pag", element, true);
            e->open = std::move(open);
            addField(*e, &DetPag::indPag, Kind::ByType, "indPag", false);
            addField(*e, &DetPag::tPag, Kind::ByType, "tPag", false);
            addField(*e, &DetPag::xPag, Kind::ByType, "xPag", false);
            addField(*e, &DetPag::vPag, Kind::ByType, "vPag", false);
            Group& card = addWrapper(*e, "card");
            addField(card, &DetPag::tpIntegra, Kind::ByType, "tpIntegra", false);
            addField(card, &DetPag::CNPJ, Kind::ByType, "CNPJ", false);
            addField(card, &DetPag::tBand, Kind::ByType, "tBand", false);
            addField(card, &DetPag::cAut, Kind::ByType, "cAut", false);
            parent.children.push_back(std::move(e));
        };
        // From class 4, one pag group holds vTroco and a detPag list; in class 3, each pag element
        // adds an entry directly.
        if (vclass >= 4) {
            auto pag = newGroup(root, "pag", "pag", false);
            pag->open = [](void* p) -> void* { return &static_cast<NFe*>(p)->pag; };
            addField(*pag, &Pag::vTroco, Kind::ByType, "vTroco", false);
            entries(*pag, "detPag", [](void* p) -> void* { return &static_cast<Pag*>(p)->add(); });
            root.children.push_back(std::move(pag));
        } else {
            entries(root, "pag", [](void* p) -> void* { return &static_cast<NFe*>(p)->pag.add(); });
        }
    }

    finishSchema(s);
    return s;
}

} // namespace

// The memo is reused only for the same schema, the same taxes flag, and the same names with the
// same hashes in the same order.
bool SelectedFields::sameAsMemo(const FieldSelection& selection, const Schema* schema) const {
    if (schema != memoSchema_ || selection.readsTaxes() != memoTaxes_ || selection.names().size() != memoNames_.size())
        return false;
    for (std::size_t i = 0; i < memoNames_.size(); ++i) {
        const TagName& n = selection.names()[i];
        if (n.hash != memoNames_[i].first || n.name != memoNames_[i].second) return false;
    }
    return true;
}

void SelectedFields::reset(const FieldSelection* selection, const Schema* schema) {
    selection_ = selection;
    schema_ = schema;
    if (!selection_) return;
    // The next document of a load: the same selection over the same schema.
    if (sameAsMemo(*selection_, schema_)) return;
    // A new memo starts at -1 for every field name id, and the generation changes so that users of
    // the old answers can tell.
    memo_.assign(schema_->fieldNames.size(), -1);
    ++generation_;
    memoSchema_ = schema_;
    memoTaxes_ = selection_->readsTaxes();
    memoNames_.clear();
    for (const TagName& n : selection_->names()) memoNames_.emplace_back(n.hash, std::string(n.name));
}

bool SelectedFields::lookUp(std::int16_t id) const {
    signed char& m = memo_[static_cast<std::size_t>(id)];
    // The field names are folded, so the selection is asked with the folded name. The answer, 1 or
    // 0, is stored so each id is looked up once.
    m = selection_->contains(TagName(std::string_view(schema_->fieldNames[static_cast<std::size_t>(id)]))) ? 1 : 0;
    return m != 0;
}

std::uint8_t Group::watch(std::string_view name) {
    // Names are matched ignoring letter case, so "cnpj" and "CNPJ" share one slot.
    for (std::size_t i = 0; i < watchedNames.size(); ++i)
        if (watchedNames[i].size() == name.size() && sameBytesIgnoringCase(watchedNames[i].data(), name.data(), name.size()))
            return static_cast<std::uint8_t>(i);
    // Slots are std::uint8_t, so a group can watch at most 255 names.
    if (watchedNames.size() >= 255) throw std::logic_error("one-pass schema: too many fields in " + path);
    watchedNames.emplace_back(name);
    return static_cast<std::uint8_t>(watchedNames.size() - 1);
}

// Matches the exact element name and returns the first such child, or nullptr.
const Group* Group::child(std::string_view name) const {
    for (const auto& c : children)
        if (c->element == name) return c.get();
    return nullptr;
}

// Probes from the hash's slot; a free slot means the name is unknown and yields a NameInfo with no
// field, no group and no reform.
NameInfo Schema::classify(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = table.size() - 1;
    for (std::size_t j = hash & mask;; j = (j + 1) & mask) {
        const Slot& slot = table[j];
        if (slot.entry < 0) return {};
        if (slot.hash != hash) continue;
        const Entry& entry = entries[static_cast<std::size_t>(slot.entry)];
        if (entry.folded.size() != name.size() || !sameBytesIgnoringCase(entry.folded.data(), name.data(), name.size()))
            continue;
        NameInfo info = entry.info;
        // Letter case is ignored for the field id and the reform index, but group is kept only for
        // an exact match; for example, "DETPAG" gets detPag's entry but not its group flag.
        if (info.group) {
            info.group = false;
            for (const std::string& g : entry.groups)
                if (g == name) info.group = true;
        }
        return info;
    }
}

int Schema::fieldId(std::string_view name) const {
    return classify(name, detail::nameHash(name)).fieldId;
}

const Schema& schemaFor(double version) {
    // Each class is built on first use, once even when threads ask at the same time, and is kept
    // for the program's life.
    static std::once_flag once[3];
    static Schema schemas[3];
    const int vclass = versionClass(version);
    const std::size_t i = static_cast<std::size_t>(vclass - 2);
    std::call_once(once[i], [&] { schemas[i] = build(vclass); });
    return schemas[i];
}

std::string textValue(std::string_view raw) {
    if (raw.find('&') == npos && raw.find('<') == npos) return field_value::ansiToUtf8(raw);  // nothing to decode
    return field_value::ansiToUtf8(field_value::text(raw));
}

void removeCdata(std::string& s) {
    // Only the first "<![CDATA[" (9 bytes) and then the first "]]>" (3 bytes) are erased, wherever
    // each is.
    if (auto p = s.find("<![CDATA["); p != npos) s.erase(p, 9);
    if (auto p = s.find("]]>"); p != npos) s.erase(p, 3);
}

} // namespace quiral::nfe::one_pass
