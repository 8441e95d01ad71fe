/*
 * Holds one root's keys as a tree of nodes owned through unique_ptr. Each node keeps its children
 * and values in maps keyed by the upper-case name, and stores the name as first written beside it.
 * Lookups resolve a key path with Find, which walks the names one by one from the root; CreateKey
 * and SetValue build the missing nodes along the way instead. Erasing a child's map entry frees
 * its whole subtree.
 */
#include "store/settings_tree.h"

#include <utility>

#include "store/name_case.h"
#include "store/settings_path.h"

namespace kx::store {

// Because children and values are keyed by upper-case form, lookups ignore case, while the stored
// name keeps the spelling for listings and ForEachKey paths.
struct SettingsTree::Node {
  std::string name;                                       // as written
  std::map<std::string, std::unique_ptr<Node>> children;  // by upper-case name
  ValueMap values;
};

namespace {

// Calls step with every name of a valid, non-empty key path in turn.
template <typename Step>
void ForEachName(std::string_view key, Step step) {
  // Example: "Software\A" calls step with "Software" and then "A". The last name has no "\", so
  // find gives npos and the loop ends. An empty key never calls step, so the empty path stays at
  // the root.
  while (!key.empty()) {
    const auto end = key.find('\\');
    step(key.substr(0, end));
    key = end == std::string_view::npos ? std::string_view() : key.substr(end + 1);
  }
}

}  // namespace

SettingsTree::SettingsTree() : root_(std::make_unique<Node>()) {}
SettingsTree::~SettingsTree() = default;
SettingsTree::SettingsTree(SettingsTree&&) noexcept = default;
SettingsTree& SettingsTree::operator=(SettingsTree&&) noexcept = default;

const SettingsTree::Node* SettingsTree::Find(std::string_view key) const {
  // An invalid path counts as missing. Once a name is not found, node stays null and the remaining
  // names are skipped.
  if (!IsValidKeyPath(key)) return nullptr;
  const Node* node = root_.get();
  ForEachName(key, [&](std::string_view name) {
    if (node == nullptr) return;
    const auto it = node->children.find(UpperCaseName(name));
    node = it == node->children.end() ? nullptr : it->second.get();
  });
  return node;
}

SettingsTree::Node* SettingsTree::Find(std::string_view key) {
  // Shares the const walk; the const_cast only gives back the constness this non-const call
  // already had.
  return const_cast<Node*>(std::as_const(*this).Find(key));
}

const StoredValue* SettingsTree::FindValue(std::string_view key, std::string_view name) const {
  const Node* node = Find(key);
  if (node == nullptr) return nullptr;
  const auto it = node->values.find(UpperCaseName(name));
  return it == node->values.end() ? nullptr : &it->second.value;
}

bool SettingsTree::CreateKey(std::string_view key) {
  if (!IsValidKeyPath(key)) return false;
  Node* node = root_.get();
  ForEachName(key, [&](std::string_view name) {
    // operator[] inserts an empty slot for a new name, and the slot is filled here. An existing
    // child keeps its first spelling, so "SOFTWARE" after "Software" reuses the same node.
    auto& child = node->children[UpperCaseName(name)];
    if (!child) {
      child = std::make_unique<Node>();
      child->name = name;
    }
    node = child.get();
  });
  return true;
}

bool SettingsTree::SetValue(std::string_view key, std::string_view name, StoredValue value) {
  if (name.size() > kMaxValueNameLength || !CreateKey(key)) return false;
  // Find cannot fail here, because CreateKey has just built every key on the path. try_emplace
  // leaves an existing entry alone, so only a new value takes the given spelling.
  auto [it, inserted] = Find(key)->values.try_emplace(UpperCaseName(name));
  if (inserted) it->second.name = name;
  it->second.value = std::move(value);
  return true;
}

bool SettingsTree::DeleteValue(std::string_view key, std::string_view name) {
  Node* node = Find(key);
  return node != nullptr && node->values.erase(UpperCaseName(name)) > 0;
}

bool SettingsTree::KeyExists(std::string_view key) const { return Find(key) != nullptr; }

std::vector<std::string> SettingsTree::SubKeyNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Node* node = Find(key)) {
    for (const auto& [upper, child] : node->children) names.push_back(child->name);
  }
  return names;
}

std::vector<std::string> SettingsTree::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Node* node = Find(key)) {
    for (const auto& [upper, named] : node->values) names.push_back(named.name);
  }
  return names;
}

bool SettingsTree::DeleteKeyTree(std::string_view key) {
  // The empty path is the root, which has no parent entry to erase and must always exist.
  if (key.empty() || !IsValidKeyPath(key)) return false;
  const auto split = key.rfind('\\');
  // Example: "A\B\C" erases "C" from the children of "A\B", and a single name "A" is erased from
  // the root's children.
  Node* parent = Find(split == std::string_view::npos ? std::string_view() : key.substr(0, split));
  const std::string_view name = split == std::string_view::npos ? key : key.substr(split + 1);
  return parent != nullptr && parent->children.erase(UpperCaseName(name)) > 0;
}

bool SettingsTree::HoldsValues(std::string_view key) const {
  const Node* node = Find(key);
  if (node == nullptr) return false;
  // Searches depth first and stops at the first key that holds a value. The key itself counts, so
  // a key with values gives true even when it has no sub-keys.
  const std::function<bool(const Node&)> holds = [&](const Node& n) {
    if (!n.values.empty()) return true;
    for (const auto& [upper, child] : n.children) {
      if (holds(*child)) return true;
    }
    return false;
  };
  return holds(*node);
}

void SettingsTree::ForEachKey(const std::function<void(std::string_view key, const ValueMap& values,
                                                       bool has_sub_keys)>& visit) const {
  std::string path;
  const std::function<void(const Node&)> walk = [&](const Node& node) {
    // The root is visited first, with an empty path.
    visit(path, node.values, !node.children.empty());
    for (const auto& [upper, child] : node.children) {
      const std::size_t length = path.size();
      // path grows by "\" and the child's name while that subtree is walked, and resize trims it
      // back afterwards so siblings start from the parent's path. Example: "Software", then
      // "Software\Sub".
      if (!path.empty()) path += '\\';
      path += child->name;
      walk(*child);
      path.resize(length);
    }
  };
  walk(*root_);
}

}  // namespace kx::store
