#pragma once
#include <QtGlobal>

// Device state codes the link emits with changeDeviceStatus; the main
// window's state machine turns them into enabled actions and state texts.
enum DeviceState : int {
    STATE_DISCONNECTED = 0,
    STATE_CONNECTED = 1,
    STATE_READY = 2,
    STATE_READ_CONFIG = 3,
    STATE_STATUS_REQUEST = 4,
    STATE_WRITE_CONFIG = 5,
    STATE_READ_ERROR = 6,
    STATE_WRITE_ERROR = 7,
    STATE_NOT_RESPOND = 8,
    STATE_AUTH_ERROR = 9,
    STATE_RELOAD = 10,
    STATE_PIN_SET_OK = 11,
    STATE_PIN_SET_ERROR = 12,
    STATE_PIN_DISABLE_OK = 13,
    STATE_PIN_DISABLE_ERROR = 14,
    STATE_PASS_CHANGE_OK = 15,
    STATE_PASS_CHANGE_ERROR = 16,
    STATE_READ_FILE = 20,
    STATE_WRITE_FILE = 21,
    STATE_READ_FILE_DONE = 22,
    STATE_WRITE_FILE_DONE = 23,
    STATE_READ_FILE_ERROR = 24,
    STATE_WRITE_FILE_ERROR = 25,
    STATE_UPDATE_APP = 27,
    STATE_FS_LOGIN_OK = 28,
    STATE_REMOTE_NOT_REGISTERED = 29,
    STATE_REMOTE_BUSY = 30,
    STATE_REMOTE_SERVER_UNAVAILABLE = 31,
    STATE_REMOTE_EXCHANGE_ERROR = 32,
    STATE_REMCFG_ENABLE_OK = 33,
    STATE_REMCFG_ENABLE_ERROR = 34,
    STATE_REMCFG_DISABLE_OK = 35,
    STATE_REMCFG_DISABLE_ERROR = 36,
};

// How a file transfer ended, as DeviceInterface::fileTransferEnded reports it.
enum class TransferEnd : int {
    Done = 0,      // the whole file, checked
    Failed = 1,    // refused, unanswered, unreadable or the link went
    Stopped = 2,   // stopped by the person
    NotSaved = 3,  // a read whose PC file did not take its bytes (a full disk): nothing of it kept
};

// A file-system step, as DeviceInterface::fileStepEnded reports it.
enum class FileStep : int {
    Login = 0,    // FsLogin with the access code
    Logout = 1,
    Make = 2,     // a file or a folder created
    Remove = 3,        // a file removed
    Move = 4,          // renamed or moved
    RemoveImage = 5,   // the part of a firmware image that a failed or stopped write left removed
};

// How a file-system step ended.
enum class StepEnd : int {
    Done = 0,
    Refused = 1,      // the tracker refused it or answered something else
    Unanswered = 2,   // no answer came
    LinkGone = 3,     // the link ended first, or there was none to send it on
};

// The number of each request to the tracker. It selects the answer handler
// and the re-send, and it is the supported-command number of the catalogue.
using CommandNumber = quint16;

namespace Cmd {
// Live-status polls
constexpr CommandNumber OneWireStatus = 2;
constexpr CommandNumber Status = 5;
constexpr CommandNumber AnalogInput = 14;
constexpr CommandNumber Fuel = 15;
constexpr CommandNumber InternalTemp = 209;
constexpr CommandNumber AccValues = 210;
constexpr CommandNumber CanLogData = 225;
constexpr CommandNumber Rfid = 249;
constexpr CommandNumber Odometer = 252;
constexpr CommandNumber ImeiStatus = 253;

// Identification and login
constexpr CommandNumber Imei = 6;
constexpr CommandNumber Login = 49;
constexpr CommandNumber SerialNumber = 205;
constexpr CommandNumber Who = 206;

// Configuration getters
constexpr CommandNumber AnalogInputLimit = 25;
constexpr CommandNumber InStatic = 27;
constexpr CommandNumber Name = 101;
constexpr CommandNumber AuthPhones = 103;
constexpr CommandNumber GprsConfig = 107;
constexpr CommandNumber HostIp = 108;
constexpr CommandNumber Serv = 109;
constexpr CommandNumber Period = 113;
constexpr CommandNumber InputsMode = 116;
constexpr CommandNumber Proto = 140;
constexpr CommandNumber MaxAcc = 143;
constexpr CommandNumber QualityTrack = 144;
constexpr CommandNumber Output = 146;
constexpr CommandNumber Pstatic = 153;
constexpr CommandNumber Lls = 157;
constexpr CommandNumber PinStatus = 202;
constexpr CommandNumber SimMode = 203;
constexpr CommandNumber RoamingSim = 208;
constexpr CommandNumber UploadMode = 211;
constexpr CommandNumber OwTempUpload = 213;
constexpr CommandNumber OwBtnUpload = 215;
constexpr CommandNumber IntTempUpload = 217;
constexpr CommandNumber AccUpload = 219;
constexpr CommandNumber Rs485Interface = 221;
constexpr CommandNumber Rs232Interface = 223;
constexpr CommandNumber CanLogSettings = 226;
constexpr CommandNumber StatusMask = 229;
constexpr CommandNumber RssiUpload = 231;
constexpr CommandNumber VoiceSettings = 233;
constexpr CommandNumber RingsSettings = 235;
constexpr CommandNumber WhiteTelList = 237;
constexpr CommandNumber DialTelList = 239;
constexpr CommandNumber Traffic = 241;
constexpr CommandNumber Maxhdop = 243;
constexpr CommandNumber Sathdop = 245;
constexpr CommandNumber RfidSettings = 247;
constexpr CommandNumber OdomSettings = 250;
constexpr CommandNumber ExtVoltageUpload = 254;
constexpr CommandNumber AkbVoltageUpload = 256;
constexpr CommandNumber ChargeSettings = 258;
constexpr CommandNumber DischargeSettings = 260;
constexpr CommandNumber PowerSaveSettings = 262;
constexpr CommandNumber EnableLeds = 264;
constexpr CommandNumber BboxStorage = 266;
constexpr CommandNumber RemConfig = 268;
constexpr CommandNumber OwFixed = 271;

// One-shot commands
constexpr CommandNumber ChangePass = 4;
constexpr CommandNumber EraseMemory = 19;
constexpr CommandNumber Reload = 34;
constexpr CommandNumber Reset = 35;
constexpr CommandNumber OutputState = 46;
constexpr CommandNumber SetPin = 48;
constexpr CommandNumber Console = 200;
constexpr CommandNumber DisablePin = 201;
constexpr CommandNumber DebugMode = 228;
constexpr CommandNumber RemCfgEnable = 269;
constexpr CommandNumber RemCfgDisable = 270;
} // namespace Cmd
