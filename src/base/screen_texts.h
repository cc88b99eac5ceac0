// Every text the program shows on its screen, in code page 850, blanks included. The passes
// write them and the check quotes them, from here.
#pragma once

#include <string_view>

namespace kaldra::screen {

// The help, one entry per line, from row 1 of the cleared screen.
inline constexpr std::string_view kHelpLines[11] = {
    "Conmutadores soportados.",
    "",
    "-I  A\xA4"
    "ade al comienzo de la denominaci\xA2"
    "n el nombre del grupo",
    "    por defecto no lo pone.",
    "",
    "-D  Toma las denominacions del fichero definido en Fido_Path",
    "    por defecto pone el TAG del \xA0"
    "rea como denominaci\xA2"
    "n",
    "",
    "-F  Crea un  fichero al estilo BACKBONE.NA con los mismos da-",
    "    tos utilizados para al crear el MSGAREA, llamado TITULOS.NA",
    "    Por defecto no lo genera.",
};

// Start-up and the control file.
inline constexpr std::string_view kControlFileMissing = "FALTA EL FICHERO DE CONFIGURACION";
inline constexpr int kControlFileMissingRow = 12;
inline constexpr int kControlFileMissingCol = 25;
inline constexpr std::string_view kReadingControlFile = "   LEYENDO CONFIGURACION";

// A file the run will not touch (another user's file or link, an input that is no plain file or
// is too large), followed by its name; nothing of the run is put in place.
inline constexpr std::string_view kRefusedFile = "FICHERO RECHAZADO, NO SE ESCRIBE NADA: ";
inline constexpr int kRefusedFileRow = 14;
inline constexpr int kRefusedFileCol = 3;

// A board's folder held by another run.
inline constexpr std::string_view kFolderBusy = "OTRA COPIA DE KALDRA TRABAJA EN ESTA CARPETA";
inline constexpr int kFolderBusyRow = 12;
inline constexpr int kFolderBusyCol = 18;

// The first pass.
inline constexpr std::string_view kGeneratingAreaFile = "   GENERANDO MSGAREA PARA MAXIMUS 3.*";
inline constexpr std::string_view kSquishConfigMissing =
    "FICHERO DE CONFIGURACION SQUISH NO ENCONTRADO";
inline constexpr int kSquishConfigMissingRow = 12;
inline constexpr int kSquishConfigMissingCol = 20;
inline constexpr int kProgressRow = 22;
inline constexpr int kProgressCol = 60;
// The first of the two lines of a path without an end, followed by the path and a number.
inline constexpr std::string_view kPathWithoutEnd = "FALLO ALGO EN EL PATH DE ";
inline constexpr int kPathWithoutEndRow = 18;
inline constexpr int kPathWithoutEndCol = 5;

// Read by words: the lines the first pass leaves out, on one row, and their count at the end.
inline constexpr int kLeftOutRow = 20;
inline constexpr std::string_view kAreaWithoutTag = "AREA SIN TAG: NO SE ESCRIBE";
inline constexpr std::string_view kAreaWithoutPath = "AREA SIN PATH: NO SE ESCRIBE";
inline constexpr std::string_view kOptionWithoutValue = "OPCION SIN VALOR, NO SE USA: ";
inline constexpr std::string_view kIncludeWithoutFile = "INCLUDE SIN FICHERO";
inline constexpr std::string_view kIncludeLoop = "INCLUDE EN BUCLE, NO SE SIGUE: ";
inline constexpr std::string_view kIncludeMissing = "INCLUDE NO ENCONTRADO: ";
inline constexpr std::string_view kIncludeTooDeep = "INCLUDE DE MAS DE 8 NIVELES, NO SE SIGUE: ";
inline constexpr std::string_view kLeftOutSummary = "AREAS DE PASO (-0) SIN BLOQUE: ";
inline constexpr std::string_view kLeftOutLines = "   LINEAS NO USADAS: ";

// Read by words: a configuration with no echo area while the area file in place has some.
inline constexpr std::string_view kNoEchoAreas =
    "NINGUN AREA DE ECOS EN LA CONFIGURACION: MSGAREA.PRO SE QUEDA COMO ESTABA";
inline constexpr int kNoEchoAreasRow = 12;
inline constexpr int kNoEchoAreasCol = 3;

// Read by words: a division whose next MsgArea name would need a seventh digit, followed by the
// division's name ("-": the areas outside every division); nothing is written.
inline constexpr std::string_view kSeventhDigit = "SIN NUMERO DE 6 CIFRAS PARA UN AREA NUEVA EN: ";
inline constexpr int kSeventhDigitRow = 16;
inline constexpr int kSeventhDigitCol = 3;
// Read by words: an Area_Division line of KALDRA.CTL names a division that DIVISION.LST lacks,
// followed by the name; its patterns place no area.
inline constexpr std::string_view kUnknownRuleDivision = "Area_Division: NO ESTA EN DIVISION.LST: ";
inline constexpr int kUnknownRuleDivisionRow = 19;
// Read by words: a division that DIVISION.LST now names otherwise (its second word changed), so
// that the areas the area file in place named under its old name take new names; followed by
// its name, once for each such division, at the end of the first pass.
inline constexpr std::string_view kRenamedDivision =
    "DIVISION RENOMBRADA, SUS AREAS TOMAN NOMBRES NUEVOS: ";
inline constexpr int kRenamedDivisionRow = 17;
// Read by words: MSGAREA.NUM was missing or damaged and was made again from MSGAREA.PRO.
inline constexpr std::string_view kNumbersRebuilt =
    "MSGAREA.NUM REHECHO DESDE MSGAREA.PRO: PUEDEN VOLVER NUMEROS DE AREAS BORRADAS";
inline constexpr int kNumbersRebuiltRow = 23;

// Read by words: a file the run would write holds the same bytes as the one in place, which
// stays untouched; followed by the file's name.
inline constexpr std::string_view kUnchanged = "SIN CAMBIOS, NO SE REEMPLAZA: ";
inline constexpr int kUnchangedAreaFileRow = 21;
inline constexpr int kUnchangedTitleListRow = 24;

// The board's compile after the run.
inline constexpr std::string_view kWaitingForCallers =
    "   USUARIOS EN LINEA: SE ESPERA PARA COMPILAR";
inline constexpr std::string_view kCompiling = "   COMPILANDO EL BBS";
inline constexpr std::string_view kCompilePutOff = "   COMPILACION APLAZADA: HAY USUARIOS EN LINEA";
inline constexpr std::string_view kCompileFailed = "   FALLO LA COMPILACION DEL BBS";

// The description pass.
inline constexpr std::string_view kAddingDescriptions =
    "   A\xA5"
    "ADIENDO DESCRIPCIONES";
inline constexpr std::string_view kWritingTitleList = "   GENERANDO FICHERO TITULOS.NA";
inline constexpr std::string_view kEcholistMissing =
    "FICHEROS DE DESCRIPCIONES NO ENCONTRADO, SE USA DESCRIPCION POR DEFECTO";
inline constexpr int kEcholistMissingRow = 12;
inline constexpr int kEcholistMissingCol = 3;
inline constexpr std::string_view kSortingEcholist = "   ORDENANDO BASE DE DATOS";
// The command processor left MSGAREA.DEF in place of MSGAREA.PRO, and kaldra renamed it.
inline constexpr std::string_view kRenamedByKaldra =
    "EL REN NO RENOMBRO MSGAREA.DEF: KALDRA LO HA RENOMBRADO A MSGAREA.PRO";

// The error facility's prompts and messages.
inline constexpr std::string_view kDiskNotReadyPrompt = "CERRAR PALANCA DISCO Y PULSAR TECLA";
inline constexpr std::string_view kPaperPrompt = "FALTA PAPEL IMPRESORA   PULSAR TECLA";
inline constexpr std::string_view kDevicePrompt = "REVISAR IMPRESORA,DISCO Y PULSAR ESPACIO";
inline constexpr std::string_view kDiskFullPrompt = "DISCO LLENO PONER OTRO Y REPETIR COPIA";
inline constexpr std::string_view kBusy = "OCUPADO";
inline constexpr std::string_view kNotHandled =
    "Error no capturado, remitir esta informacion al autor-Error";
inline constexpr std::string_view kFatalKeyPrompt = "Hit any key to return to system";

// The built-in command processor's answers.
inline constexpr std::string_view kUnknownCommand = "ORDEN NO RECONOCIDA: ";
inline constexpr std::string_view kRenameNewNameHasPath = "REN: EL NOMBRE NUEVO NO LLEVA RUTA";
inline constexpr std::string_view kRenameSourceMissing = "REN: NO EXISTE ";
inline constexpr std::string_view kRenameTargetExists = "REN: YA EXISTE ";
inline constexpr std::string_view kRenameRefused = "REN: NO SE PUEDE RENOMBRAR ";

}  // namespace kaldra::screen
