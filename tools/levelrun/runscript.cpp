/*
 * Parses a script into steps, one for each line that has words left once its comment is cut. An
 * index moves through the words from left to right: first the trigger, then the action with its
 * arguments, and at the end no word may remain. The first error stops the parse and is reported
 * with its line number.
 */
#include "runscript.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

// The state names that TLevelRunner compares with, plus "seated" and "gone", which it works out
// itself. A word added only here would parse but never hold, and the run would wait on it until
// time ran out.
const std::set<std::string> kStates = {"waiting", "deciding", "ready", "ordered", "eating", "dessert",
                                       "eatingdessert", "check", "paid", "leaving", "ditching", "seated", "gone"};

// The whole word must be a number: "12x" uses 2 of 3 characters and fails. stoi throws on words
// without digits and on overflow, which also gives false. Negative numbers pass.
bool Number(const std::string& word, int* out)
{
    if (word.empty())
        return false;
    size_t used = 0;
    try {
        *out = std::stoi(word, &used);
    } catch (...) {
        return false;
    }
    return used == word.size();
}

bool Seconds(const std::string& word, float* out)
{
    if (word.empty())
        return false;
    size_t used = 0;
    try {
        *out = std::stof(word, &used);
    } catch (...) {
        return false;
    }
    // Refuses negative times, and NaN too, since it compares false with 0.
    return used == word.size() && *out >= 0;
}

// Reads a target from the words at i; false when they name none.
bool Target(const std::vector<std::string>& w, size_t& i, TRunScript::TTarget* t)
{
    if (i >= w.size())
        return false;
    const std::string kind = w[i++];
    // Reads the number after the kind and refuses negative ones, which Number alone would accept.
    const auto numbered = [&](TRunScript::TTarget::EKind k) {
        t->kind = k;
        return i < w.size() && Number(w[i++], &t->number) && t->number >= 0;
    };
    if (kind == "table")
        return numbered(TRunScript::TTarget::kTable);
    if (kind == "food")
        return numbered(TRunScript::TTarget::kFood);
    if (kind == "group")
        return numbered(TRunScript::TTarget::kGroup);
    if (kind == "ticket") {
        t->kind = TRunScript::TTarget::kTicket;
        return true;
    }
    if (kind == "dishcart") {
        t->kind = TRunScript::TTarget::kDishCart;
        return true;
    }
    if (kind == "bench") {
        t->kind = TRunScript::TTarget::kBench;
        return true;
    }
    if (kind == "window") {
        t->kind = TRunScript::TTarget::kWindow;
        if (i >= w.size())
            return false;
        t->name = w[i++];
        return true;
    }
    if (kind == "point") {
        t->kind = TRunScript::TTarget::kPoint;
        // && works from left to right, so x is read before y. Unlike the numbered targets, both
        // may be negative.
        return i + 1 < w.size() && Number(w[i++], &t->number) && Number(w[i++], &t->y);
    }
    return false;
}

} // namespace

bool TRunScript::Load(const std::string& path, std::string* error)
{
    // Carriage returns kept by binary mode do no harm to the words, as >> treats them as white
    // space.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// After a failure the steps before the bad line remain in mSteps, so the result must be checked
// before they are used.
bool TRunScript::Parse(const std::string& text, std::string* error)
{
    mSteps.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number matches the line in the file.
        ++number;
        // Cuts at the first # even inside a word, so neither a name nor a key can contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word)
            w.push_back(word);
        if (w.empty())
            continue;

        TStep s;
        s.line = number;
        s.text = line;
        const auto fail = [&](const std::string& why) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        size_t i = 0;
        if (w[i] == "at") {
            s.at = true;
            // The first increment passes "at", the second passes the time, leaving i on the
            // action.
            if (++i >= w.size() || !Seconds(w[i++], &s.seconds))
                return fail("\"at\" takes a time in seconds");
        } else if (w[i] == "when") {
            ++i;
            if (i >= w.size())
                return fail("\"when\" takes a condition");
            s.condition = w[i++];
            if (s.condition == "group") {
                if (i + 1 >= w.size() || !Number(w[i], &s.conditionNumber) || !kStates.count(w[i + 1]))
                    return fail("\"when group\" takes a number and a state");
                s.conditionArg = w[i + 1];
                i += 2;
            } else if (s.condition == "food") {
                // "ready" is only checked, not stored, as it is the one state this condition
                // knows.
                if (i + 1 >= w.size() || !Number(w[i], &s.conditionNumber) || w[i + 1] != "ready")
                    return fail("\"when food\" takes a table number and \"ready\"");
                i += 2;
            } else if (s.condition == "state") {
                if (i >= w.size() || !Number(w[i++], &s.conditionNumber))
                    return fail("\"when state\" takes a number");
            } else if (s.condition == "dialog" || s.condition == "window") {
                if (i >= w.size())
                    return fail("\"when " + s.condition + "\" takes a name");
                s.conditionArg = w[i++];
            } else if (s.condition == "hands") {
                if (i >= w.size() || w[i++] != "empty")
                    return fail("\"when hands\" takes \"empty\"");
            } else if (s.condition != "idle" && s.condition != "closed") {
                return fail("no condition \"" + s.condition + "\"");
            }
        } else {
            return fail("a step begins with \"at\" or \"when\"");
        }

        if (i >= w.size())
            return fail("no action");
        s.action = w[i++];
        if (s.action == "click" || s.action == "move") {
            if (!Target(w, i, &s.target))
                return fail("no target for \"" + s.action + "\"");
        } else if (s.action == "drag") {
            TTarget group;
            // In "drag group 3 to table 2" the first target takes "group 3", then "to" is matched
            // and the second takes "table 2". Anything but a group as the first target is refused.
            if (!Target(w, i, &group) || group.kind != TTarget::kGroup || i >= w.size() || w[i++] != "to" ||
                !Target(w, i, &s.target))
                return fail("\"drag group N to TARGET\"");
            s.group = group.number;
        } else if (s.action == "key") {
            if (i >= w.size())
                return fail("\"key\" takes a character or \"escape\"");
            s.argument = w[i++];
            if (s.argument != "escape" && s.argument.size() != 1)
                return fail("\"key\" takes a character or \"escape\"");
        } else if (s.action == "screenshot") {
            if (i >= w.size())
                return fail("\"screenshot\" takes a name");
            s.argument = w[i++];
        } else if (s.action != "stop") {
            return fail("no action \"" + s.action + "\"");
        }
        // Catches surplus words: "click ticket 2" stops reading after "ticket", and the "2" makes
        // it an error.
        if (i != w.size())
            return fail("more words than the step takes");
        mSteps.push_back(s);
    }
    return true;
}
