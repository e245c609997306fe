/*
 * Moves printer settings between a map and one section of an INI file. Save merges the map into
 * what the file already holds, and Load returns either a complete checked map or one sentence, not
 * a partial result. Both go through the same key list, so other keys are neither written nor
 * loaded.
 */
#include "SettingsFile.h"

#include "AtomicFile.h"
#include "IniFile.h"

namespace usersettingsfile {
namespace {
constexpr const char *kSection = "PrinterSettings";
}

bool Save(const std::string &path, const printer::usersetup::Values &values)
{
    // Starting from the old bytes keeps other sections, and keys absent from the map; a file not
    // there yet starts empty.
    ini::IniFile file(tasksettings::ReadFileBytes(path).value_or(std::string()));
    for (const std::string &key : printer::usersetup::Keys()) {
        const auto found = values.find(key);
        if (found != values.end() && !file.SetValue(kSection, key, found->second))
            return false;
    }
    return tasksettings::ReplaceFileBytes(path, file.Bytes());
}

std::variant<printer::usersetup::Values, std::string> Load(const std::string &path)
{
    const std::optional<std::string> bytes = tasksettings::ReadFileBytes(path);
    if (!bytes)
        return path + " cannot be read.";
    const ini::IniFile file(*bytes);
    printer::usersetup::Values values;
    for (const std::string &key : printer::usersetup::Keys()) {
        const std::optional<std::string> text = file.Value(kSection, key);
        if (!text)
            continue;
        std::string error;
        // The first refused value ends the load, so nothing from a partly bad file reaches the
        // caller.
        const std::optional<std::string> value = printer::usersetup::CanonicalValue(key, *text, &error);
        if (!value)
            return path + ": " + error + ", not \"" + *text + "\".";
        values[key] = *value;
    }
    if (values.empty())
        return path + " holds no printer settings (a [" + std::string(kSection) + "] section).";
    return values;
}

} // namespace usersettingsfile
