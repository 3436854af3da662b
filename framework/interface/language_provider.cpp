// The two language tables. Texts are kept exactly as written, trailing blanks and line breaks included.
#include "framework/interface/language_provider.h"

#include "engine/core/log.h"

namespace KivUtils::Interface {

namespace {

// One text in both languages. The rows are filled by position, so the order key, Romanian, English
// must match the braces in kRows: swapping ro and en would still compile and give each language
// the other's texts. A row without its last text would compile too, with a null en from which no
// std::string may be built. The pointers refer to string literals, which live as long as the
// program, so a Row owns nothing.
struct Row {
  // Looked up by exact spelling, so a key such as VIDEO_CEHCK_NOT_RUN has to change here and at
  // its getText call together.
  const char* key;
  const char* ro;
  const char* en;
};

// clang-format off
const Row kRows[] = {
    {"NO_SPACE",
     "Nu ați avut destul spațiu pentru a descărca animațiile, acestea vor fi indisponibile. Vă rugăm să reporniți aplicația pentru a reîncerca.",
     "Not enough free storage space, they will not work. Please restart the app to try again."},
    {"VIDEO_ERROR",
     "S-a produs o eroare la descărcarea animațiilor, acestea vor fi indisponibile. Vă rugăm să reporniți aplicația pentru a reîncerca.",
     "An error occurred while downloading the videos, they will not work. Please restart the app to try again."},
    {"VIDEO_COULD_NOT_VERIFY",
     "Nu aveți conexiune la internet pentru a descărca animațiile, acestea vor fi indisponibile. Vă rugăm să reporniți aplicația pentru a reîncerca.",
     "Could not connect to the internet to download the videos, they will be unavailable. Please restart the app to try again."},
    {"VIDEO_CEHCK_NOT_RUN",
     "Vă rugăm să reporniți aplicația pentru a descărca animațiile.",
     "Please restart the app to start downloading the videos."},
    {"MOBILE_VIDEO_PLAYBACK_MODE_STREAMING_ASSETS",
     "din memorie",
     "from memory"},
    {"MOBILE_VIDEO_PLAYBACK_MODE_FILE",
     "din fișier",
     "from file"},
    {"QUALITY_LEVEL_LOW",
     "Scăzută",
     "Low"},
    {"QUALITY_LEVEL_MEDIUM",
     "Medie",
     "Medium"},
    {"QUALITY_LEVEL_HIGH",
     "Ridicată",
     "High"},
    {"VIDEO_DOWNLOAD_CHECK",
     "Se verifică fișierele...",
     "Verifying files..."},
    {"VIDEO_DOWNLOADING",
     "Se descarcă animațiile...",
     "Downloading files..."},
    {"UPDATE_ERROR_TITLE",
     "Eroare",
     "Error"},
    {"UPDATE_ERROR_SERVERS_VERSION",
     "Eroare la interogarea ultimei versiuni.",
     "Error while checking for updates. Please try again."},
    {"UPDATE_SPACE_DETECTION_ERROR",
     "Eroare la interogarea spatiului disponibil pe disc.",
     "An error occurred while checking available disk space. Please try again."},
    {"UPDATE_NO_DISK_SPACE_ERROR",
     "Nu aveti suficient spatiu pe disc-ul \"{0}\" pentru a descarca actualizarea. Va rugam sa eliberati spatiu si sa incercati din nou!",
     "There is not enough space on drive \"{0}\" to download the update. Please free up space and try again."},
    {"UPDATE_DOWNLOAD_FOLDER_ERROR",
     "Eroare la accesarea folderului de descarcari.",
     "Error accessing the downloads folder. Please try again."},
    {"UPDATE_QUESTION_TITLE",
     "Actualizare",
     "Update"},
    {"UPDATE_COMPLETE_TITLE",
     "ATENTIE!",
     "ATTENTION!"},
    {"UPDATE_QUESTION_NEW_VERSION_EXISTS",
     "Este disponibila o actualizare pentru aceasta aplicatie.",
     "An update is available for this application."},
    {"UPDATE_QUESTION_DOWNLOAD_NOW",
     "Doriti sa o descarcati acum?",
     "Would you like to download it now?"},
    {"UPDATE_QUESTION_IGNORE_FOR_7_DAYS",
     "Ignora actualizarea pentru 7 zile.",
     "Ignore this update for 7 days"},
    {"UPDATE_AUTO_FAILED_TITLE",
     "Eroare la actualizarea automata",
     "Automatic Update Error"},
    {"UPDATE_AUTO_FAILED_MESSAGE",
     "Actualizarea automata a esuat. Doriti sa deschideti pagina produsului sa descarcati manual? (Dupa descarcare va fi necesar sa inchideti aceasta aplicatie si sa rulati fisierul descarcat.)",
     "Automatic update failed. Would you like to open the product page to download it manually? (After downloading, you will need to close this application and run the downloaded file!)"},
    {"UPDATE_DOWNLOAD_ERROR",
     "Descarcarea actualizarii a esuat.",
     "An unknown error occurred while downloading the update. Please try again."},
    {"UPDATE_DOWNLOADING",
     "Se descarca actualizarea...",
     "Downloading update..."},
    {"UPDATE_ETA",
     "Timp ramas: ",
     "Time remaining: "},
    {"UPDATE_ETA_CALCULATING",
     "se calculeaza...",
     "calculating..."},
    {"UPDATE_ERROR",
     "Eroarea primita: ",
     "Received error: "},
    {"UPDATE_USER_CANCELLING",
     "Descarcarea a fost anulata de utilizator.",
     "The download was canceled by the user."},
    {"UPDATE_DOWNLOAD_COMPLETE",
     "Aplicatia KIV se va inchide si in scurt timp va porni instalarea actualizarii. Daca actualizarea nu porneste, va rugam sa o porniti manual! Aceasta se gaseste in folderul Downloads (directorul Descarcari). \nVA RUGAM SA NU REPORNITI APLICATIA INAINTE DE A INSTALA ACTUALIZAREA! ACEST LUCRU POATE DUCE LA ESUAREA ACTUALIZARII SAU LA NEFUNCTIONAREA APLICATIEI.",
     "The KIV application will close and shortly the update installation will start. If the update does not start, please launch it manually! It can be found in the Downloads folder. \nPLEASE DO NOT RESTART THE APPLICATION BEFORE INSTALLING THE UPDATE! THIS MAY CAUSE THE UPDATE TO FAIL OR THE APPLICATION TO MALFUNCTION."},
    {"ANDROID_VIDEO_ERROR_TEXT",
     "Am detectat o EROARE persistentă la redarea filmulețelor pe dispozitivul dumneavoastră. Am dezactivat redarea filmulețelor pentru a nu afecta utilizarea aplicației. Pentru a încerca remedierea situației, vă rugăm să schimbați setarea \"API Video\" din setările aplicației la \"ExoPlayer\" sau \"MediaPlayer\". Vă sfătuim să încercați ambele variante! După aplicarea setării, aplicația va încerca să lanseze un filmuleț. Dacă eșuează din nou, vă rugăm să încercați cealaltă variantă a setării.",
     "We detected a persistent ERROR while playing videos on your device. We disabled video playback so it would not affect your use of the application. To try to resolve the issue, please change the \"Video API\" setting in the application settings to \"ExoPlayer\" or \"MediaPlayer\". We recommend trying both options! After applying the setting, the application will try to play a video. If it fails again, please try the other setting option."},
    {"ANDROID_VIDEO_ERROR_ACKNOWLEDGE",
     "Am înțeles!",
     "I understand"},
    {"DONT_ASK_AGAIN",
     "Nu mai afișa acest mesaj!",
     "Do not show this message again!"},
};
// clang-format on

std::shared_ptr<ILanguageTable>& Current() {
  // Holds the one table that readers share, empty until currentLanguage or setCurrentLanguage
  // fills it. As a local static it is built on the first call, so it is ready even for code that
  // runs during static initialisation. It is returned by reference because both functions replace
  // the pointer itself.
  static std::shared_ptr<ILanguageTable> table;
  return table;
}

}  // namespace

std::string LanguageTableBase::getText(const std::string& token) {
  // Uses find rather than operator[], which would insert an empty text for an unknown token and so
  // silence the warning on the next miss. The match is exact, case included: "no_space" does not
  // find NO_SPACE.
  auto it = texts_.find(token);
  if (it == texts_.end()) {
    engine::Log::Warning("Invalid language label!");
    return "";
  }
  // Returned as a copy, so a text stays valid after its table has been replaced.
  return it->second;
}

RomanianLanguageProvider::RomanianLanguageProvider() {
  // Copies the key and the Romanian column of each row. emplace keeps an entry that is already
  // there, so of two rows with the same key the earlier one would win.
  for (const Row& r : kRows) texts_.emplace(r.key, r.ro);
}

EnglishLanguageProvider::EnglishLanguageProvider() {
  // Reads the same rows as the Romanian table, which is why the keys agree: for UPDATE_ERROR_TITLE
  // this table stores "Error", the other "Eroare".
  for (const Row& r : kRows) texts_.emplace(r.key, r.en);
}

// The returned reference does not keep the table alive. After setCurrentLanguage the old table is
// destroyed unless someone else holds a share of it, so ask again for each use instead of storing
// the reference.
ILanguageTable& LanguageProvider::currentLanguage() {
  auto& t = Current();
  // Also true after setCurrentLanguage was given null, so the dereference below has a table in
  // either case.
  if (!t) t = std::make_shared<RomanianLanguageProvider>();
  return *t;
}

// Texts already fetched do not change; only later getText calls read the new table. Passing null
// brings Romanian back at the next currentLanguage call.
void LanguageProvider::setCurrentLanguage(std::shared_ptr<ILanguageTable> table) { Current() = std::move(table); }

const std::vector<std::string>& LanguageProvider::Keys() {
  // Filled once, on the first call, so the returned reference stays valid for later callers. It
  // reads kRows directly, because iterating over a table's map would give the keys in sorted order
  // instead of row order.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const Row& r : kRows) k.emplace_back(r.key);
    return k;
  }();
  return keys;
}

}  // namespace KivUtils::Interface
