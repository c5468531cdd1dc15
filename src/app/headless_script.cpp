/*
 * Turns the text of a script into events, a line at a time. ParseScript skips blank lines and
 * remarks and gives each other line to ParseEvent, which reads its words through ParseKeyName and
 * ParseNumber. The first bad line ends the parse, and the events before it stay in the caller's
 * vector.
 */
#include "app/headless_script.h"

#include <cstdlib>
#include <sstream>

#include "platform/keys.h"

struct NamedKey {
    const char* name;
    int code;
};

static const NamedKey NAMED_KEYS[] = {
    {"ENTER", KeyEnter}, {"ESCAPE", KeyEscape}, {"ESC", KeyEscape}, {"SPACE", KeySpace},
    {"LEFT", KeyLeft},   {"UP", KeyUp},         {"RIGHT", KeyRight}, {"DOWN", KeyDown},
};

int ParseKeyName(const std::string& name)
{
    for (const NamedKey& key : NAMED_KEYS)
        if (name == key.name)
            return key.code;
    // Capital letters and digits are their own virtual-key codes, so "W" gives 87; a small "w"
    // names no key.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end;
        // "0x57" is read from its third character as hexadecimal 57, which is 87, the same key as
        // "W".
        const long code = std::strtol(name.c_str() + 2, &end, 16);
        if (*end == '\0' && code >= 0 && code < VIRTUAL_KEY_COUNT)
            return (int)code;
    }
    return -1;
}

static bool ParseNumber(const std::string& word, long long low, long long high, long long* value)
{
    if (word.empty())
        return false;
    char* end;
    *value = std::strtoll(word.c_str(), &end, 10);
    // The number has to fill the whole word: "12x" stops at the x and is refused.
    return *end == '\0' && *value >= low && *value <= high;
}

static bool ParseEvent(std::istringstream& words, ScriptEvent* event)
{
    std::string frame, verb, argument, extra;
    // Words that are missing stay empty and fail the tests below, as the direction does in "5 key
    // W".
    words >> frame >> verb >> argument;
    long long number;
    if (!ParseNumber(frame, 0, INT64_MAX, &number))
        return false;
    event->frame = (uint64_t)number;
    if (verb == "key") {
        std::string direction;
        words >> direction;
        event->value = ParseKeyName(argument);
        if (event->value < 0 || (direction != "down" && direction != "up"))
            return false;
        event->action = direction == "down" ? ScriptKeyDown : ScriptKeyUp;
    } else if (verb == "mouse" && ParseNumber(argument, -1000000, 1000000, &number)) {
        event->action = ScriptMouse;
        event->value = (int32_t)number;
    } else if (verb == "step" && ParseNumber(argument, 0, 3600000, &number)) {
        event->action = ScriptStep;
        event->value = (int32_t)number;
    } else {
        return false;
    }
    // A word left over spoils the line, so "5 mouse 10 20" is refused, and so is a remark after an
    // event.
    return !(words >> extra);
}

bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); number++) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#')
            continue;
        // The first word has been taken from the other stream, so the event is read from a new
        // one.
        std::istringstream eventWords(line);
        ScriptEvent event;
        if (!ParseEvent(eventWords, &event)) {
            *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        events->push_back(event);
    }
    return true;
}
