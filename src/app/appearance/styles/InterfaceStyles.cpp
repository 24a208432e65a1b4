// The style service's catalogue of elements, live bindings and theme.
#include "appearance/styles/InterfaceStyles.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/StyleKey.h"
#include "appearance/elements/UiBinding.h"
#include "core/services/TamselError.h"
#include "toolkit/context/UiDispatcher.h"

#include <algorithm>

namespace Tamsel {
namespace {

constexpr std::string_view CatalogueTargetPrefix = "appearance.catalogue.target.";

// Brings both spellings of an element to one form: "appearance.catalogue.target.main.list" becomes
// "main.list", any other id is returned unchanged.
std::string WithoutCataloguePrefix(const std::string& id)
{
    return id.starts_with(CatalogueTargetPrefix) ? id.substr(CatalogueTargetPrefix.size()) : id;
}

bool SamePlace(const UiDescriptor& a, const UiDescriptor& b)
{
    return a.Parent == b.Parent && a.BackgroundOwner == b.BackgroundOwner;
}

}

InterfaceStyles::InterfaceStyles(UiDispatcher& dispatcher, const StyleDefaults& defaults)
    : dispatcher_(dispatcher)
    , defaults_(defaults)
{
}

InterfaceStyles::InterfaceStyles(UiDispatcher& dispatcher, const StyleDefaults& defaults, const std::string& profilePath)
    : dispatcher_(dispatcher)
    , defaults_(defaults)
    , profilePath_(profilePath)
{
    // LoadProfile takes no argument, so the path has to be stored before this call.
    LoadProfile();
}

InterfaceStyles::InterfaceStyles()
    : InterfaceStyles(UiDispatcher::Application(), UiDefaults::Program())
{
    // A private root that cannot be used is a load error too: the start-up error window, which
    // reports such a root, is made with this service.
    try {
        profilePath_ = DefaultProfilePath();
    } catch (const std::exception& failure) {
        // Loading is skipped, so the default profiles stay; profilePath_ remains none because the
        // assignment did not take place.
        loadError_ = failure.what();
        return;
    }
    LoadProfile();
}

InterfaceStyles::~InterfaceStyles() = default;

// Both refusals come before the first change, so a refused binding leaves the catalogue and the
// live bindings as they were. The descriptor is copied because its place in the tree may be
// replaced below.
void InterfaceStyles::Register(UiBinding& binding)
{
    UiDescriptor descriptor = binding.Descriptor();
    const auto known = catalogue_.find(descriptor.Id);
    // The limit holds for new ids only: with 5000 entries a known id can still register again.
    if (known == catalogue_.end() && catalogue_.size() >= CatalogueLimit) {
        throw InvalidDataError("Лимит каталога оформления.");
    }
    // The id may be taken over when the earlier binding is destroyed, is no longer live or shows
    // the same control; only a live holder with a different control blocks it.
    if (const auto live = live_.find(descriptor.Id); live != live_.end() && live->second && live->second != &binding) {
        const UiBinding& holder = *live->second;
        if (holder.Live() && holder.View() != binding.View()) {
            throw InvalidDataError("Повторный ID: " + descriptor.Id);
        }
    }
    bool changed = true;
    if (known != catalogue_.end()) {
        const UiDescriptor& old = known->second;
        changed = old.Name != descriptor.Name || old.Family != descriptor.Family || old.Role != descriptor.Role;
        // The place in the tree learned earlier survives a re-registration.
        descriptor.Parent = old.Parent;
        descriptor.BackgroundOwner = old.BackgroundOwner;
    }
    // Compared after the old place is copied in, as a descriptor that does not know its parent yet
    // would otherwise always count as different. This covers every member, so a change in the
    // parts drops kept values although it does not raise CatalogueChanged.
    if (known == catalogue_.end() || known->second != descriptor) {
        ForgetResolved();
    }
    catalogue_.insert_or_assign(descriptor.Id, std::move(descriptor));
    // The local descriptor has been moved from, so the id is read from the binding again.
    live_.insert_or_assign(binding.Descriptor().Id, QPointer<UiBinding>(&binding));
    if (changed && CatalogueChanged) {
        CatalogueChanged();
    }
}

void InterfaceStyles::Release(const std::string& id, const UiBinding& binding)
{
    // A newer binding may already hold the id; the comparison keeps a late release by the old one
    // from removing it. The catalogue entry stays either way.
    if (const auto live = live_.find(id); live != live_.end() && live->second == &binding) {
        live_.erase(live);
    }
}

// Attaching in an unchanged place does nothing. A new parent or background owner can change what
// the element inherits, so values resolved earlier are dropped before the entry is replaced.
void InterfaceStyles::Attach(UiBinding& binding)
{
    const UiDescriptor& descriptor = binding.Descriptor();
    const auto known = catalogue_.find(descriptor.Id);
    if (known != catalogue_.end() && SamePlace(known->second, descriptor)) {
        return;
    }
    ForgetResolved();
    catalogue_.insert_or_assign(descriptor.Id, descriptor);
    if (CatalogueChanged) {
        CatalogueChanged();
    }
}

UiBinding* InterfaceStyles::Find(const std::string& id) const
{
    const auto live = live_.find(id);
    if (live == live_.end() || !live->second || !live->second->View()) {
        return nullptr;
    }
    return live->second.data();
}

// The pointer leads into the map: it is good until the entry is removed, as PruneDynamic may do,
// and a later Register or Attach changes what it shows.
const UiDescriptor* InterfaceStyles::CatalogueEntry(const std::string& id) const
{
    const auto found = catalogue_.find(id);
    return found == catalogue_.end() ? nullptr : &found->second;
}

int InterfaceStyles::DensityOf(const std::string& windowId) const
{
    const auto found = windowDensity_.find(windowId);
    return found == windowDensity_.end() ? 0 : found->second;
}

// Gathers the elements that the profiles or the editor's selection refer to, then drops catalogue
// entries under a list prefix that are neither present nor needed by such a reference. The ids
// recorded for other prefixes by earlier calls are applied again as well.
void InterfaceStyles::PruneDynamic(const std::string& prefix, const std::vector<std::string>& presentIds)
{
    dynamicGroups_[prefix] = std::set<std::string>(presentIds.begin(), presentIds.end());

    std::set<std::string> referenced;
    // The target is the second field of a value key and of a membership key alike.
    const auto addTarget = [&referenced](const std::string& key) {
        if (const auto fields = StyleKey::Fields(key); fields.size() > 1) {
            referenced.insert(fields[1]);
        }
    };
    // The draft may refer to elements the saved profile does not, and Discard returns to the saved
    // one, so references from both are kept.
    for (const InterfaceProfile* profile : {&saved_, &draft_}) {
        for (const auto& [key, value] : profile->Values) {
            addTarget(key);
        }
        for (const auto& [key, group] : profile->Membership) {
            addTarget(key);
        }
    }
    // Groups are not elements; their members are found through the membership keys.
    std::erase_if(referenced, [](const std::string& target) { return target.starts_with('@'); });
    std::set<std::string> targets;
    for (const std::string& target : referenced) {
        targets.insert(WithoutCataloguePrefix(target));
    }
    if (SelectedTarget) {
        targets.insert(WithoutCataloguePrefix(*SelectedTarget));
    }

    const auto keptUnder = [&targets](const std::string& id, const std::set<std::string>& present) {
        // The id itself and each of its heads before a dot are looked up, as a list's present rows
        // run into the thousands and every call walks the whole catalogue.
        for (std::size_t dot = id.find('.');; dot = id.find('.', dot + 1)) {
            // For "list.row7.icon" this looks up "list", "list.row7" and then the whole id, where
            // npos makes substr take everything. If "list.row7" is present the second step keeps
            // the id; "list.row70" is not kept by it, since heads end at a dot.
            if (present.contains(id.substr(0, dot))) {
                return true;
            }
            if (dot == std::string::npos) {
                break;
            }
        }
        if (targets.contains(id)) {
            return true;
        }
        // An enclosing element of a referenced one.
        return std::any_of(targets.begin(), targets.end(), [&id](const std::string& target) {
            // The dot makes "list.row7" enclose "list.row7.icon" but not "list.row70".
            return target.size() > id.size() && target.starts_with(id) && target[id.size()] == '.';
        });
    };

    std::vector<std::string> stale;
    for (const auto& [id, descriptor] : catalogue_) {
        const std::string plain = WithoutCataloguePrefix(id);
        for (const auto& [groupPrefix, present] : dynamicGroups_) {
            if (plain.starts_with(groupPrefix) && !keptUnder(plain, present)) {
                // The id is stored with its prefix, as the catalogue knows it. One prefix that
                // does not keep the entry is enough, and the break stops it from being listed
                // twice.
                stale.push_back(id);
                break;
            }
        }
    }
    if (!stale.empty()) {
        ForgetResolved();
    }
    // Removal waits until the walk is over, because erasing the current entry inside the range
    // loop would invalidate its iterator.
    for (const std::string& id : stale) {
        catalogue_.erase(id);
        live_.erase(id);
    }
    if (!stale.empty() && CatalogueChanged) {
        CatalogueChanged();
    }
}

// The order of the fields is a contract: DiscardChanges::Between reads them by position.
std::string InterfaceStyles::Key(const std::string& theme, const std::string& target, const std::string& part,
    const std::string& state, const std::string& property)
{
    return StyleKey::Join(theme, target, part, state, property);
}

// An unknown name is refused before anything is touched. The pick is ended while the old theme and
// epoch still stand; kept values are then dropped, as they were resolved for the old theme.
void InterfaceStyles::SetTheme(const std::string& theme)
{
    if (theme != "Dark" && theme != "Light" && theme != "Gray") {
        throw InvalidDataError("Неизвестная тема оформления: " + theme);
    }
    EndPicker("theme-change");
    theme_ = theme;
    ForgetResolved();
    ++epoch_;
    std::vector<std::string> ids;
    ids.reserve(catalogue_.size());
    for (const auto& [id, descriptor] : catalogue_) {
        ids.push_back(id);
    }
    // Metrics are included for every element, and the pass is queued before listeners hear of the
    // change.
    Queue(ids, true);
    ContextChanged.Raise();
}

}
