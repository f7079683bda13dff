// Printer and font services of the print and font dialogs (see platform.h).
//
// Printers come from the CUPS client library: its destinations are the
// printers, its default destination the default printer. A printer's size is
// that of its default media (CUPS gives hundredths of millimetres), its colour
// resolution 24 bits when CUPS marks it a colour printer and 1 otherwise.
// The common-dialog error names are the table the scripts see in their
// "Win32 internal error: " messages.
#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>

#include "platform.h"

namespace {

struct ErrorName {
  uint32_t code;
  const char* name;
};

const ErrorName kCommDlgErrors[] = {
    {0x0001, "CDERR_STRUCTSIZE"},      {0x0002, "CDERR_INITIALIZATION"},  {0x0003, "CDERR_NOTEMPLATE"},
    {0x0004, "CDERR_NOHINSTANCE"},     {0x0005, "CDERR_LOADSTRFAILURE"},  {0x0006, "CDERR_FINDRESFAILURE"},
    {0x0007, "CDERR_LOADRESFAILURE"},  {0x0008, "CDERR_LOCKRESFAILURE"},  {0x0009, "CDERR_MEMALLOCFAILURE"},
    {0x000A, "CDERR_MEMLOCKFAILURE"},  {0x000B, "CDERR_NOHOOK"},          {0xFFFF, "CDERR_DIALOGFAILURE"},
    {0x1001, "PDERR_SETUPFAILURE"},    {0x1002, "PDERR_PARSEFAILURE"},    {0x1003, "PDERR_RETDEFFAILURE"},
    {0x1004, "PDERR_LOADDRVFAILURE"},  {0x1005, "PDERR_GETDEVMODEFAIL"},  {0x1006, "PDERR_INITFAILURE"},
    {0x1007, "PDERR_NODEVICES"},       {0x1008, "PDERR_NODEFAULTPRN"},    {0x1009, "PDERR_DNDMMISMATCH"},
    {0x100A, "PDERR_CREATEICFAILURE"}, {0x100B, "PDERR_PRINTERNOTFOUND"}, {0x2001, "CFERR_NOFONTS"},
    {0x2002, "CFERR_MAXLESSTHANMIN"},  {0x3001, "FNERR_SUBCLASSFAILURE"}, {0x3002, "FNERR_INVALIDFILENAME"},
    {0x3003, "FNERR_BUFFERTOOSMALL"},
};

constexpr unsigned kColorPrinter = CUPS_PRINTER_COLOR;

// The size of a media name ("iso_a4_210x297mm" or a legacy "A4").
bool mediaSize(const char* media, PrinterCaps* caps) {
  if (!media) return false;
  pwg_media_t* pwg = pwgMediaForPWG(media);
  if (!pwg) pwg = pwgMediaForLegacy(media);
  if (!pwg) return false;
  caps->widthMm = (pwg->width + 50) / 100;
  caps->heightMm = (pwg->length + 50) / 100;
  return true;
}

}  // namespace

const char* winCommDlgErrorName(uint32_t code) {
  for (const ErrorName& e : kCommDlgErrors)
    if (e.code == code) return e.name;
  return nullptr;
}

std::string winPrinterCapsText(const PrinterCaps& caps) {
  char text[64];
  std::snprintf(text, sizeof text, " %d  %d  %d ", caps.widthMm, caps.heightMm, caps.colorBits);
  return text;
}

std::string winFontText(const FontChoice& font) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, " %d  %d  %d  %d  %d ", font.tenthsOfPoint, font.weight, font.italic,
                font.underline, font.strikeOut);
  return "{" + font.face + "} " + numbers;
}

std::vector<PrinterEntry> winListPrinters() {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<PrinterEntry> printers;
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance) continue;
    PrinterEntry entry{dests[i].name, dests[i].is_default != 0};
    if (entry.isDefault)
      printers.insert(printers.begin(), entry);
    else
      printers.push_back(entry);
  }
  cupsFreeDests(count, dests);
  return printers;
}

bool winPrinterCaps(const std::string& name, PrinterCaps* caps) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!dest) return false;
  *caps = PrinterCaps{0, 0, 1};
  const char* type = cupsGetOption("printer-type", dest->num_options, dest->options);
  if (type && (std::strtoul(type, nullptr, 10) & kColorPrinter)) caps->colorBits = 24;
  bool sized = false;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    cups_size_t size;
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size)) {
      caps->widthMm = (size.width + 50) / 100;
      caps->heightMm = (size.length + 50) / 100;
      sized = true;
    }
    cupsFreeDestInfo(info);
  }
  if (!sized && !mediaSize(cupsGetOption("media", dest->num_options, dest->options), caps))
    mediaSize(cupsGetOption("media-default", dest->num_options, dest->options), caps);
  cupsFreeDests(1, dest);
  return true;
}
