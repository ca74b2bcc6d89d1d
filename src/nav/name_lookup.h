// SPDX-License-Identifier: GPL-3.0-or-later
// What a name that is no "(manual)node" reference stands for, looked up as a GNU info
// reader expects: an Info manual of that name, then an entry of the merged Directory
// ("ls" is "* ls: (coreutils)ls invocation."), then whatever further steps a front end
// adds (the index entries its library has already read). And the items after a manual on
// a command line, each taken in the node reached so far.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nav/index_lookup.h"
#include "platform/message.h"

namespace quillet {

// Where a name leads: a reference for the node jump and, for an index entry, the line.
struct NamedPlace {
    std::string target;  // "(manual)node", or a node of the current document
    int32_t line = 0;    // the target's line (header = 1) to show lit; 0 for none
};

class NameLookup {
  public:
    using Step = std::function<std::optional<NamedPlace>(Engine&, const std::string& name)>;
    struct NamedStep {
        std::string name;  // "manual", "directory", ...
        Step find;
    };

    // The manual, the Directory and the man page steps, in that order.
    NameLookup();
    // A step after the one named (at the end when there is none such): a man page would
    // follow the Directory.
    void Insert(const std::string& after, NamedStep step);
    void Add(NamedStep step) { steps_.push_back(std::move(step)); }
    const std::vector<NamedStep>& Steps() const { return steps_; }

    // The first step's answer, or nullopt when none knows the name.
    std::optional<NamedPlace> Find(Engine& e, const std::string& name) const;

  private:
    std::vector<NamedStep> steps_;
};

// The Directory's entry of that name: equal without regard to case, else the first entry
// that begins with it.
std::optional<NamedPlace> DirectoryEntry(Engine& e, const std::string& name);

// A man page of that name, the first section that has one as man orders them: its man:
// address.
std::optional<NamedPlace> ManPageStep(Engine& e, const std::string& name);

// An item on the command line after a manual, in the node shown, without regard to case:
// an entry of its menu by that name, else an index entry by that name, else the first menu
// entry beginning with it, else the first index entry beginning with it, else a node of
// the document by that name.
std::optional<NamedPlace> ItemInNode(Engine& e, const std::string& item);

// The messages for a name nothing knows and for an item that leads nowhere.
Message NameNotFound(const std::string& name);
Message ItemNotFound(const std::string& item, const std::string& node);

// Shows a place found, recorded in the history, at its line when it has one.
bool GoToPlace(Engine& e, const NamedPlace& place);

// Goes through the items from the node shown, each in the node the one before reached.
// Answers the first item that leads nowhere ("" when all did); the node reached by the
// items before it stays shown.
std::string FollowItems(Engine& e, const std::vector<std::string>& items);

}  // namespace quillet
