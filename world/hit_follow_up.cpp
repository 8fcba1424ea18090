#include "world/hit_follow_up.h"

#include <algorithm>
#include <functional>
#include <span>

namespace {

// Queues a pair found after a hit, unless the pass is past its place.
void Queue(HitLooks& l, std::uint64_t key, int a, int b, std::uint64_t after)
{
    if (key <= after) return;
    l.later.push_back({key, a, b});
    std::push_heap(l.later.begin(), l.later.end(), VisitedAfter);
}

// The entry of a listed object still in play, or -1 for one that came
// since the look (taken in by `append`); objects that left are passed over
// (-2).
template <class T, class Entry, class Find>
int EntryOf(const std::vector<LookEntry<T>>& entries, const Entry& listed, Find&& find)
{
    T* const object = find(listed.number);
    if (object != listed.object) return -2;
    const auto i = static_cast<std::size_t>(object->m_LookIndex);
    return i < entries.size() && entries[i].object == object && entries[i].number == listed.number
               ? static_cast<int>(i)
               : -1;
}

// The index, made of the entries' boxes (those that take(i)) when first
// asked for in a pass.
template <class Take>
cFollowUpIndex& Made(HitLooks& l, cFollowUpIndex& index, std::span<const DRect> boxes, Take&& take)
{
    if (!index.Made()) {
        index.Make(boxes, take);
        l.looked += static_cast<std::int64_t>(boxes.size());
    }
    return index;
}

// The characters whose shot boxes the hit box of shot a meets, of other
// groups.
void AskCharasOf(HitLooks& l, int a, std::uint64_t after)
{
    cFollowUpIndex& index = Made(l, l.followUp.charaShots, l.charaShotBox,
                                 [&l](std::size_t i) { return l.charaShot[i] != 0; });
    const DRect box = l.shotHit[static_cast<std::size_t>(a)];
    const int group = l.shotGroup[static_cast<std::size_t>(a)];
    index.Ask(box, [&](int b) {
        const auto k = static_cast<std::size_t>(b);
        ++l.compared;
        if (!l.charaShot[k] || l.charaGroup[k] == group || !box.Intersects(l.charaShotBox[k]))
            return true;
        if (!Alive(l.charas[k])) return false;
        Queue(l, PairKey(group, l.charaGroup[k], a, b), a, b, after);
        return true;
    });
}

// The shots whose hit boxes meet the shot box of character b, of other
// groups.
void AskShotsOf(HitLooks& l, int b, std::uint64_t after)
{
    cFollowUpIndex& index = Made(l, l.followUp.shots, l.shotHit, [](std::size_t) { return true; });
    const DRect box = l.charaShotBox[static_cast<std::size_t>(b)];
    const int group = l.charaGroup[static_cast<std::size_t>(b)];
    index.Ask(box, [&](int a) {
        const auto k = static_cast<std::size_t>(a);
        ++l.compared;
        if (l.shotGroup[k] == group || !box.Intersects(l.shotHit[k])) return true;
        if (!Alive(l.shots[k])) return false;
        Queue(l, PairKey(l.shotGroup[k], group, a, b), a, b, after);
        return true;
    });
}

// The characters whose contact boxes the contact box of character x meets,
// of other groups: a pair is visited from the one of the lower group.
void AskContactsOf(HitLooks& l, int x, std::uint64_t after)
{
    cFollowUpIndex& index = Made(l, l.followUp.contacts, l.charaContact,
                                 [&l](std::size_t i) { return l.charaMeets[i] != 0; });
    const DRect box = l.charaContact[static_cast<std::size_t>(x)];
    const int group = l.charaGroup[static_cast<std::size_t>(x)];
    index.Ask(box, [&](int y) {
        const auto k = static_cast<std::size_t>(y);
        ++l.compared;
        const int other = l.charaGroup[k];
        if (!l.charaMeets[k] || other == group || !box.Intersects(l.charaContact[k])) return true;
        if (!Alive(l.charas[k])) return false;
        const int first = group < other ? x : y;
        const int second = group < other ? y : x;
        Queue(l, PairKey(std::min(group, other), std::max(group, other), first, second), first,
              second, after);
        return true;
    });
}

// Takes the listed characters into the look, filing those that meet
// shots (or contacts) anew where the indexes are made, and notes those
// whose pairs are to be asked for. The caller starts the list anew.
void TakeInCharas(cRunningStage& stage, HitLooks& l, bool contacts)
{
    cHitFollowUp& f = l.followUp;
    for (const cCharaChanges::Entry& listed : stage.m_CharaChanges.Listed()) {
        int at = EntryOf(l.charas, listed,
                         [&stage](int number) { return stage.FindCharaByNumber(number); });
        if (at == -2) continue;
        CharaChange change;
        if (at >= 0) {
            change = ReadCharaAgain(l, static_cast<std::size_t>(at));
        } else {
            at = AppendChara(l, *listed.object);
            change.shots = l.charaShot[static_cast<std::size_t>(at)] != 0;
            change.contacts = l.charaMeets[static_cast<std::size_t>(at)] != 0;
        }
        const auto k = static_cast<std::size_t>(at);
        if (change.shots) f.charaShots.File(at, l.charaShotBox[k]);
        if (change.contacts) f.contacts.File(at, l.charaContact[k]);
        if (contacts ? change.contacts : change.shots) f.charasToAsk.push_back(at);
    }
}

} // namespace

bool FollowShotPass(cRunningStage& stage, HitLooks& l, std::uint64_t after)
{
    cShotChanges& shotChanges = stage.m_ShotChanges;
    const bool complete = shotChanges.Complete() && stage.m_CharaChanges.Complete();
    cHitFollowUp& f = l.followUp;
    f.shotsToAsk.clear();
    f.charasToAsk.clear();
    if (complete) {
        for (const cShotChanges::Entry& listed : shotChanges.Listed()) {
            int at = EntryOf(l.shots, listed,
                             [&stage](int number) { return stage.FindShotByNumber(number); });
            if (at == -2) continue;
            if (at >= 0) {
                if (!ReadShotAgain(l, static_cast<std::size_t>(at))) continue;
            } else {
                at = AppendShot(l, *listed.object);
                l.shotsCurrent = false;
                l.shotShotCurrent = false;
            }
            f.shots.File(at, l.shotHit[static_cast<std::size_t>(at)]);
            f.shotsToAsk.push_back(at);
        }
        TakeInCharas(stage, l, false);
    }
    if (!shotChanges.Listed().empty()) shotChanges.Restart();
    stage.m_CharaChanges.Restart();
    if (!complete) return false;
    // The characters' entries are no longer in group order.
    l.charasCurrent = false;
    for (const int a : f.shotsToAsk)
        AskCharasOf(l, a, after);
    for (const int b : f.charasToAsk)
        AskShotsOf(l, b, after);
    return true;
}

bool FollowContactPass(cRunningStage& stage, HitLooks& l, std::uint64_t after)
{
    cHitFollowUp& f = l.followUp;
    f.charasToAsk.clear();
    const bool complete = stage.m_CharaChanges.Complete();
    if (complete) TakeInCharas(stage, l, true);
    stage.m_CharaChanges.Restart();
    if (!complete) return false;
    l.charasCurrent = false;
    for (const int x : f.charasToAsk)
        AskContactsOf(l, x, after);
    return true;
}
