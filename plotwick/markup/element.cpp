/*
 * Stores an element's properties and child collections, and checks each value on its way in. A
 * name is resolved against the element's type, then Coerce converts the value to the one form
 * stored for that property or throws a MarkupError, and only then does the element change. The
 * getters rely on that and look only for the stored form. Children are held by shared pointers, so
 * an element can sit in several places, and both destruction and the search by name walk the tree
 * with a list of their own instead of recursion.
 */
#include <plotwick/markup/element.hpp>

#include <algorithm>
#include <new>  // std::bad_alloc

#include <plotwick/markup/details/types.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/markup/markup_error.hpp>

namespace plotwick::markup {
namespace {

using details::ValueKind;

// Names what the caller passed, for error messages. The cases follow the order of the alternatives
// in Value, so a change to that order has to be repeated here. The last alternative, the point
// list, falls to the default.
const char* KindText(const Value& value) {
    switch (value.index()) {
        case 0:
            return "an integer";
        case 1:
            return "a number";
        case 2:
            return "a boolean";
        case 3:
            return "text";
        case 4:
            return "a thickness";
        case 5:
            return "a grid length";
        case 6:
            return "an element";
        case 7:
            return "path data";
        default:
            return "a point list";
    }
}

// The other half of the message: what the property takes. Brush, Color and Enumeration have
// wording of their own, because KindText sees only an element or an integer there.
const char* Expected(ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer:
            return "an integer";
        case ValueKind::Number:
            return "a number";
        case ValueKind::Boolean:
            return "a boolean";
        case ValueKind::Text:
            return "text";
        case ValueKind::Thickness:
            return "a thickness";
        case ValueKind::Brush:
            return "a SolidColorBrush or no brush";
        case ValueKind::Color:
            return "an ARGB colour integer";
        case ValueKind::Content:
            return "an element";
        case ValueKind::GridLength:
            return "a grid length";
        case ValueKind::PathData:
            return "path data";
        case ValueKind::Points:
            return "a point list";
        case ValueKind::Enumeration:
            return "an enumeration value";
    }
    return "";
}

// Attached settings keep their own prefix, so Grid.Row on a Border reads "Border.Grid.Row".
std::string QualifiedName(const Element& element, std::string_view property) {
    std::string name(element.TypeName());
    name += '.';
    name += property;
    return name;
}

// Brings a value to the representation the property stores, in place, or fails with the reason.
void Coerce(const Element& element, const details::PropertyInfo& property, Value& value) {
    // Always throws, as does wrong below, so a case that returns their result never hands back a
    // bad value. Text given for a Border's opacity reads "Border.Opacity takes a number, not
    // text".
    auto fail = [&](const std::string& why) {
        throw MarkupError(QualifiedName(element, property.name) + " takes " + Expected(property.kind) + ", " + why);
    };
    auto wrong = [&]() { fail(std::string("not ") + KindText(value)); };
    switch (property.kind) {
        case ValueKind::Integer:
        case ValueKind::Color:
            if (std::holds_alternative<int32_t>(value)) return;
            return wrong();
        case ValueKind::Number:
            if (auto* i = std::get_if<int32_t>(&value)) {
                // The integer is read into a temporary before the assignment replaces the
                // alternative that i points into. An integer 3 is stored as 3.0, so a Number
                // property holds a double from here on.
                value = static_cast<double>(*i);
                return;
            }
            if (std::holds_alternative<double>(value)) return;
            return wrong();
        case ValueKind::Boolean:
            if (std::holds_alternative<bool>(value)) return;
            return wrong();
        case ValueKind::Text:
            if (auto* text = std::get_if<std::string>(&value)) {
                // The limit counts bytes, not characters, and a text of exactly kMaxTextBytes
                // still passes.
                if (text->size() > kMaxTextBytes)
                    throw MarkupError(QualifiedName(element, property.name) + ": text longer than " +
                                      std::to_string(kMaxTextBytes) + " bytes");
                return;
            }
            return wrong();
        case ValueKind::Thickness:
            if (std::holds_alternative<Thickness>(value)) return;
            return wrong();
        case ValueKind::GridLength:
            if (auto* i = std::get_if<int32_t>(&value)) {
                // Bare numbers become pixel lengths, so the stored value is a GridLength whichever
                // form came in.
                value = GridLength::Pixels(*i);
                return;
            }
            if (auto* d = std::get_if<double>(&value)) {
                value = GridLength::Pixels(*d);
                return;
            }
            if (std::holds_alternative<GridLength>(value)) return;
            return wrong();
        case ValueKind::Brush:
            if (auto* e = std::get_if<ElementPtr>(&value)) {
                // Null is a valid value meaning no brush. It is stored like any other, so Has then
                // reports the property as set.
                if (!*e || (*e)->Type().id == details::TypeId::SolidColorBrush) return;
                return fail("not a " + std::string((*e)->TypeName()));
            }
            return wrong();
        case ValueKind::Content:
            if (auto* e = std::get_if<ElementPtr>(&value)) {
                // Definitions and brushes are elements too but cannot be shown as content, so
                // is_ui_element keeps them out. Null is accepted here as well.
                if (!*e || (*e)->Type().is_ui_element) return;
                return fail("not a " + std::string((*e)->TypeName()));
            }
            return wrong();
        case ValueKind::PathData:
            if (auto* text = std::get_if<std::string>(&value)) {
                // The geometry is complete before the assignment destroys the text it was parsed
                // from. If parsing throws, the value is untouched.
                value = std::make_shared<const PathGeometry>(ParsePathData(*text));
                return;
            }
            // A null pointer is refused, which lets GetPathData dereference the stored one without
            // a test.
            if (auto* g = std::get_if<std::shared_ptr<const PathGeometry>>(&value); g && *g) return;
            return wrong();
        case ValueKind::Points:
            if (auto* text = std::get_if<std::string>(&value)) {
                value = std::make_shared<const PointList>(ParsePoints(*text));
                return;
            }
            if (auto* p = std::get_if<std::shared_ptr<const PointList>>(&value); p && *p) {
                // A ready-made list is measured here, while text takes the other path through
                // ParsePoints.
                if ((*p)->points.size() > kMaxPoints)
                    throw MarkupError(QualifiedName(element, property.name) + ": more than " +
                                      std::to_string(kMaxPoints) + " points");
                return;
            }
            return wrong();
        case ValueKind::Enumeration:
            if (auto* i = std::get_if<int32_t>(&value)) {
                // The integer has to equal a listed value; being between two of them is not
                // enough.
                if (std::any_of(property.names.begin(), property.names.end(),
                                [&](const details::EnumName& n) { return n.value == *i; }))
                    return;
                return fail("not the value " + std::to_string(*i));
            }
            return wrong();
    }
    // Each case above returns or throws, so this catches a kind that is no enumerator.
    wrong();
}

}  // namespace

std::string ElementCollection::Where() const {
    return QualifiedName(*owner_, name_);
}

// Checks everything before the list changes, so a refused element leaves the collection as it was.
// The null test comes first because the next lines read the element's type. Adding the same
// element twice is allowed.
void ElementCollection::Add(ElementPtr element) {
    if (!element) throw MarkupError(Where() + ": cannot add no element");
    // Definition collections name the one type they accept. Children has none, and there any UI
    // element fits.
    const bool fits = accepts_ ? element->Type().id == accepts_->id : element->Type().is_ui_element;
    if (!fits) throw MarkupError(Where() + " cannot hold a " + std::string(element->TypeName()));
    if (element.get() == owner_) throw MarkupError(Where() + ": an element cannot hold itself");
    items_.push_back(std::move(element));
}

// The negative test has to precede the cast, which would turn -1 into a huge position. The result
// refers into the collection, so a caller about to change it should copy the pointer first.
const ElementPtr& ElementCollection::Item(int32_t index) const {
    if (index < 0 || index >= Count()) throw MarkupError(Where() + ": no item at position " + std::to_string(index));
    return items_[static_cast<size_t>(index)];
}

// Keeps only the address, so the description has to outlive the element, as the entries of kTypes
// do.
Element::Element(const details::TypeInfo& type) : type_(&type) {}

// Frees the subtree with a work list instead of recursion: a tree as deep as a host cares to
// build would otherwise overflow the stack on its way out. An element that is still held
// elsewhere keeps its own children. When memory has run out even for the list (a tree is often
// freed just then, on the way out of a build that ran out), what it could not take is freed by
// recursion instead: a destructor that threw would end the program.
Element::~Element() {
    std::vector<ElementPtr> pending;
    try {
        ReleaseElements(pending);
        while (!pending.empty()) {
            ElementPtr element = std::move(pending.back());
            pending.pop_back();
            // A count of 1 means the local pointer is the last holder. Its children then move to
            // the list before it dies at the end of this turn, so its own destructor finds nothing
            // to free. For A holding B holding C, A hands over B, B hands over C, and no
            // destructor runs deeper than one level.
            if (element.use_count() == 1) element->ReleaseElements(pending);
        }
    } catch (const std::bad_alloc&) {
    }
}

// Moves out every held element, brushes included, and leaves null pointers behind, so it suits
// only an element about to be destroyed. When push_back cannot get memory it throws before moving,
// and the pointer stays with its element.
void Element::ReleaseElements(std::vector<ElementPtr>& into) {
    for (Property& p : properties_)
        if (auto* element = std::get_if<ElementPtr>(&p.value); element && *element) into.push_back(std::move(*element));
    for (const auto& collection : collections_)
        for (ElementPtr& item : collection->items_) into.push_back(std::move(item));
}

const details::TypeInfo* Element::FindType(std::string_view type_name) {
    return details::FindType(type_name);
}

std::string_view Element::TypeName() const noexcept {
    return type_->name;
}

void Element::Set(std::string_view name, Value value) {
    const details::PropertyInfo* property = details::FindProperty(*type_, name);
    if (!property) throw MarkupError(std::string(TypeName()) + " has no property '" + std::string(name) + "'");
    Set(*property, std::move(value));
}

// Does not check that the property belongs to this type, so a caller that skips the lookup by name
// has to ensure it.
void Element::Set(const details::PropertyInfo& property, Value value) {
    // Runs before the properties are touched, so a refused value leaves the old one in place. It
    // also guarantees the ElementPtr that std::get asks for below.
    Coerce(*this, property, value);
    if (property.kind == ValueKind::Content && std::get<ElementPtr>(value).get() == this)
        throw MarkupError(QualifiedName(*this, property.name) + ": an element cannot hold itself");
    for (Property& p : properties_) {
        // Compares addresses, which works because the lookups return entries of kProperties. A
        // copied PropertyInfo would match nothing and be stored as a second entry.
        if (p.info == &property) {
            p.value = std::move(value);
            return;
        }
    }
    // Room for the usual handful at once: growing one by one costs more than the set itself.
    if (properties_.capacity() == 0 && type_->is_ui_element) properties_.reserve(8);
    properties_.push_back({&property, std::move(value)});
}

// Does nothing when the property is unset or the type does not have it. Names are unique within a
// type, so at most one entry goes.
void Element::Clear(std::string_view name) {
    std::erase_if(properties_, [&](const Property& p) { return p.info->name == name; });
}

// Searches only what has been set, so a name the type does not know gives nullptr just like an
// unset one.
const Element::Property* Element::FindProperty(std::string_view name) const {
    for (const Property& p : properties_)
        if (p.info->name == name) return &p;
    return nullptr;
}

bool Element::Has(std::string_view name) const {
    return FindProperty(name) != nullptr;
}

// The pointer leads into the element's own storage. It does not outlast a Set that adds a property
// or a Clear that removes one.
const Value* Element::Find(std::string_view name) const {
    const Property* p = FindProperty(name);
    return p ? &p->value : nullptr;
}

// Ids tell apart what names do not: a ColumnDefinition's width is found under DefinitionWidth and
// not under Width.
const Value* Element::Find(details::PropertyId id) const {
    for (const Property& p : properties_)
        if (p.info->id == id) return &p.value;
    return nullptr;
}

// Throws on both paths, which is why the getters can end with this call instead of a return. It
// separates the two failures that As merges, an unset property and one of another kind.
void Element::WrongKind(std::string_view name, const char* expected) const {
    if (!Has(name)) throw MarkupError(QualifiedName(*this, name) + " is not set");
    throw MarkupError(QualifiedName(*this, name) + " does not hold " + expected);
}

namespace {
template <class T>
const T* As(const Value* value) {
    return value ? std::get_if<T>(value) : nullptr;
}
}  // namespace

// Also reads colours and enumeration values, which are stored as int32_t.
int32_t Element::GetInteger(std::string_view name) const {
    if (auto* v = As<int32_t>(Find(name))) return *v;
    WrongKind(name, "an integer");
}

double Element::GetNumber(std::string_view name) const {
    const Value* value = Find(name);
    if (auto* d = As<double>(value)) return *d;
    // Number properties already hold a double, so this serves integer ones such as Grid.Row. Every
    // int32_t fits a double exactly.
    if (auto* i = As<int32_t>(value)) return *i;
    WrongKind(name, "a number");
}

bool Element::GetBoolean(std::string_view name) const {
    if (auto* v = As<bool>(Find(name))) return *v;
    WrongKind(name, "a boolean");
}

// Returns the stored string itself, valid until the property changes. Path data set as text was
// parsed by Coerce, so asking for it here fails.
const std::string& Element::GetText(std::string_view name) const {
    if (auto* v = As<std::string>(Find(name))) return *v;
    WrongKind(name, "text");
}

Thickness Element::GetThickness(std::string_view name) const {
    if (auto* v = As<Thickness>(Find(name))) return *v;
    WrongKind(name, "a thickness");
}

GridLength Element::GetGridLength(std::string_view name) const {
    if (auto* v = As<GridLength>(Find(name))) return *v;
    WrongKind(name, "a grid length");
}

// Shares ownership with the caller. The result is null when the property was set to null, while an
// unset one throws.
ElementPtr Element::GetElement(std::string_view name) const {
    if (auto* v = As<ElementPtr>(Find(name))) return *v;
    WrongKind(name, "an element");
}

const PathGeometry& Element::GetPathData(std::string_view name) const {
    // The first star reaches the shared pointer and the second the geometry, which Coerce has
    // ensured is there.
    if (auto* v = As<std::shared_ptr<const PathGeometry>>(Find(name))) return **v;
    WrongKind(name, "path data");
}

const PointList& Element::GetPoints(std::string_view name) const {
    if (auto* v = As<std::shared_ptr<const PointList>>(Find(name))) return **v;
    WrongKind(name, "a point list");
}

// Creates a collection on its first use, so even a call that only means to read leaves an empty
// one behind. A StackPanel asked for RowDefinitions throws, because the type has to support the
// collection as well.
ElementCollection& Element::Collection(std::string_view name) {
    details::CollectionKind kind;
    const details::TypeInfo* accepts = nullptr;
    if (name == "Children" && type_->has_children) {
        kind = details::CollectionKind::Children;
    } else if (name == "ColumnDefinitions" && type_->has_definitions) {
        kind = details::CollectionKind::ColumnDefinitions;
        accepts = &details::TypeOf(details::TypeId::ColumnDefinition);
    } else if (name == "RowDefinitions" && type_->has_definitions) {
        kind = details::CollectionKind::RowDefinitions;
        accepts = &details::TypeOf(details::TypeId::RowDefinition);
    } else {
        throw MarkupError(std::string(TypeName()) + " has no collection '" + std::string(name) + "'");
    }
    // Each collection is allocated on its own, so references returned earlier stay valid when
    // another kind is added.
    for (auto& collection : collections_)
        if (collection->Kind() == kind) return *collection;
    collections_.push_back(std::unique_ptr<ElementCollection>(
        new ElementCollection(kind, details::CollectionName(kind), *this, accepts)));
    return *collections_.back();
}

ElementPtr Element::FindName(std::string_view name) {
    // An explicit stack in tree order, with each element's depth: trees can be deep enough that
    // recursion would be a risk, and a tree that holds itself, or holds elements in many places,
    // must end the search too.
    std::vector<std::pair<ElementPtr, int>> pending{{shared_from_this(), 1}};
    // Counts visits, not distinct elements: one that sits in three places counts three times.
    size_t visited = 0;
    while (!pending.empty()) {
        // The pair is moved into locals first, since pop_back destroys the entry it came from.
        auto [element, depth] = std::move(pending.back());
        pending.pop_back();
        if (depth > kMaxDepth) throw MarkupError("FindName: elements nested deeper than " + std::to_string(kMaxDepth));
        if (++visited > kMaxWalkedElements)
            throw MarkupError("FindName: more than " + std::to_string(kMaxWalkedElements) + " elements");
        // The nearest match in tree order wins when a name occurs twice. Elements without a name
        // are passed over.
        if (auto* own = As<std::string>(element->Find(details::PropertyId::Name)); own && *own == name) return element;
        // Marks where this element's children begin, so that the reversal below leaves waiting
        // elements alone.
        const size_t first_child = pending.size();
        for (const Property& p : element->properties_)
            if (p.info->kind == details::ValueKind::Content)
                if (auto* child = std::get_if<ElementPtr>(&p.value); child && *child)
                    pending.emplace_back(*child, depth + 1);
        // Definitions are not searched; they have no Name property to match.
        for (const auto& collection : element->collections_)
            if (collection->Name() == "Children")
                for (const ElementPtr& child : *collection) pending.emplace_back(child, depth + 1);
        // The list is read from its end, so children A, B, C are stored as C, B, A. A and
        // everything beneath it then come before B.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first_child), pending.end());
    }
    return nullptr;
}

// Appends without looking for an earlier entry, so repeated calls for one event keep each handler,
// in the order added.
void Element::AddHandler(RoutedEvent event, std::string handler_name) {
    handlers_.emplace_back(event, std::move(handler_name));
}

}  // namespace plotwick::markup
