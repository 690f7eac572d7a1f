#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <plotwick/export.hpp>
#include <plotwick/markup/values.hpp>

namespace plotwick::markup {

namespace details {
struct TypeInfo;
struct PropertyInfo;
enum class PropertyId : uint8_t;
enum class CollectionKind : uint8_t;
}  // namespace details

enum class RoutedEvent : uint8_t { MouseEnter, MouseLeave };

// An ordered list of elements owned by a panel or grid: Children, ColumnDefinitions, RowDefinitions.
class PLOTWICK_API ElementCollection {
public:
    // Appends the element; a definitions list takes only definitions of its own kind, and no
    // element is added to its own Children (see Element on trees that hold themselves).
    void Add(ElementPtr element);
    int32_t Count() const noexcept { return static_cast<int32_t>(items_.size()); }
    // The element at a 0-based position.
    const ElementPtr& Item(int32_t index) const;
    const std::vector<ElementPtr>& Items() const noexcept { return items_; }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }
    std::string_view Name() const noexcept { return name_; }
    // Which collection it is, for readers of trees that switch on it instead of comparing names.
    details::CollectionKind Kind() const noexcept { return kind_; }

private:
    friend class Element;
    ElementCollection(details::CollectionKind kind, std::string_view name, const Element& owner,
                      const details::TypeInfo* accepts)
        : kind_(kind), name_(name), owner_(&owner), accepts_(accepts) {}
    std::string Where() const;  // "Grid.Children", for messages
    details::CollectionKind kind_;
    std::string_view name_;
    const Element* owner_;
    const details::TypeInfo* accepts_;  // nullptr: any UI element
    std::vector<ElementPtr> items_;
};

// An element of the markup tree: a type, properties set by member name in the order they were
// first set, its collections and the names of its routed-event handlers.
//
// An element owns what it holds, and one element may be held in several places. A host must not
// make an element its own descendant: such a tree is never freed, as its elements keep each other
// alive, and every walk of it stops at the nesting bound with an error. The kit refuses an element
// put into itself; a longer cycle it does not look for, as that would walk the added subtree at
// every Add and Set, and trees are built from the leaves up.
class PLOTWICK_API Element : public std::enable_shared_from_this<Element> {
public:
    // A set property: what the type says of it, and its value.
    struct Property {
        const details::PropertyInfo* info;
        Value value;
    };

    // Use MarkupContext::Create; constructing directly skips nothing but reads worse.
    explicit Element(const details::TypeInfo& type);
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    std::string_view TypeName() const noexcept;
    const details::TypeInfo& Type() const noexcept { return *type_; }
    // The kit's entry for a type name, or nullptr: readers of trees (the renderer) compare Type()
    // with it by identity instead of comparing names.
    static const details::TypeInfo* FindType(std::string_view type_name);

    // Puts a property by member name ("Width", "Grid.Row"); an unknown name, a value of the wrong
    // kind or the element as its own content raises MarkupError. A property set again keeps its
    // place and takes the new value.
    void Set(std::string_view name, Value value);
    // Like Set, for a property already looked up.
    void Set(const details::PropertyInfo& property, Value value);
    // Removes a property; nothing happens when it is not set.
    void Clear(std::string_view name);

    bool Has(std::string_view name) const;
    // The value of a set property, or nullptr.
    const Value* Find(std::string_view name) const;
    // The value of a set property by the kit's id, or nullptr.
    const Value* Find(details::PropertyId id) const;
    // Typed reads; each raises MarkupError when the property is unset or of another kind.
    int32_t GetInteger(std::string_view name) const;
    double GetNumber(std::string_view name) const;  // integers widen
    bool GetBoolean(std::string_view name) const;
    const std::string& GetText(std::string_view name) const;
    Thickness GetThickness(std::string_view name) const;
    GridLength GetGridLength(std::string_view name) const;
    ElementPtr GetElement(std::string_view name) const;  // brushes and content; null for no brush
    const PathGeometry& GetPathData(std::string_view name) const;
    const PointList& GetPoints(std::string_view name) const;

    const std::vector<Property>& Properties() const noexcept { return properties_; }

    // A collection by member name ("Children", "ColumnDefinitions", "RowDefinitions");
    // MarkupError when the type has none of that name.
    ElementCollection& Collection(std::string_view name);
    ElementCollection& Children() { return Collection("Children"); }
    ElementCollection& ColumnDefinitions() { return Collection("ColumnDefinitions"); }
    ElementCollection& RowDefinitions() { return Collection("RowDefinitions"); }
    // The collections used so far, in the order they were first used.
    const std::vector<std::unique_ptr<ElementCollection>>& Collections() const noexcept { return collections_; }

    // This element or the first descendant with that Name, depth first in tree order; nullptr if none.
    ElementPtr FindName(std::string_view name);

    // Registers the handler object's method of that name for the routed event.
    void AddHandler(RoutedEvent event, std::string handler_name);
    const std::vector<std::pair<RoutedEvent, std::string>>& Handlers() const noexcept { return handlers_; }

private:
    // Moves every element this one holds (content, brushes, collection items) into the list.
    void ReleaseElements(std::vector<ElementPtr>& into);
    const Property* FindProperty(std::string_view name) const;
    [[noreturn]] void WrongKind(std::string_view name, const char* expected) const;

    const details::TypeInfo* type_;
    std::vector<Property> properties_;
    std::vector<std::unique_ptr<ElementCollection>> collections_;
    std::vector<std::pair<RoutedEvent, std::string>> handlers_;
};

}  // namespace plotwick::markup
