#include "CliOutput.h"

#include "SettingsText.h"

namespace lomex::cli {

std::string FormatRowLine(const PrinterNetSettings &row)
{
    return FormatIpColumn(row) + '\t' + FormatPort(row.port) + '\t' + FormatAddress(row.subnet) + '\t' +
           FormatAddress(row.gateway) + '\t' + FormatMac(row.mac);
}

std::string FormatRowsJson(const std::vector<PrinterNetSettings> &rows)
{
    // Every value is digits, dots, colons or hexadecimal: nothing needs escaping.
    std::string json = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PrinterNetSettings &row = rows[i];
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"ip\": \"" + FormatAddress(row.ip) + "\", \"dhcp\": " + (row.dhcp ? "true" : "false") +
                ", \"port\": " + FormatPort(row.port) + ", \"subnet\": \"" + FormatAddress(row.subnet) +
                "\", \"gateway\": \"" + FormatAddress(row.gateway) + "\", \"mac\": \"" + FormatMac(row.mac) + "\"}";
    }
    json += rows.empty() ? "]" : "\n]";
    return json;
}

std::string FormatNotice(const Notice &notice)
{
    return notice.caption + ": " + notice.text;
}

} // namespace lomex::cli
