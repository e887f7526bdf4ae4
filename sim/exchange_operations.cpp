// The operations of the calculator's data-exchange side, one per command of
// the PC: the connect handshake, the lists, the reads of a backup and the
// writes of a restore. Each answers a malformed request with a status
// rather than trusting it, and changes the contents only once an item or
// file has arrived whole.
#include <algorithm>

#include "sim/calc_records.h"
#include "sim/exchange_session.h"

namespace calcsim {

namespace {

// Commands of the link.
constexpr std::uint16_t kCmdDeviceInfo = 2;
constexpr std::uint16_t kCmdHandshakeReply = 3;
constexpr std::uint16_t kCmdItemHeader = 5;
constexpr std::uint16_t kCmdReadItem = 6;
constexpr std::uint16_t kCmdCreateFolder = 9;
constexpr std::uint16_t kCmdList = 10;
constexpr std::uint16_t kCmdListSize = 11;
constexpr std::uint16_t kCmdStorageHeader = 12;
constexpr std::uint16_t kCmdReadStorage = 13;
constexpr std::uint16_t kCmdListStorage = 14;
constexpr std::uint16_t kCmdStorageListSize = 15;
constexpr std::uint16_t kCmdConnect = 17;

// The one byte both ends agree on for the PC's handshake reply.
constexpr std::uint16_t kHandshakeAnswer = 0x00;

// Data byte 4 of the status answer to a read: the item or file is not there.
constexpr std::uint8_t kFlagNotFound = 1;
// Flags of the status answer to a write.
constexpr std::uint8_t kFlagExists = 1;
constexpr std::uint8_t kFlagLocked = 2;

// The four-byte big-endian total that goes ahead of a list, so that the PC knows how many bytes
// the transfer will bring.
std::vector<std::uint8_t> Be32Bytes(std::size_t value) {
  std::vector<std::uint8_t> bytes(4);
  WriteBe32(bytes.data(), static_cast<std::uint32_t>(value));
  return bytes;
}

// The same name with its last byte changed: one the PC did not ask for.
std::string OtherName(std::string name) {
  // Needs a non-empty name. "ABC" becomes "AB_", and "AB_" becomes "AB-", so the result differs
  // from the input in both cases.
  name.back() = name.back() == '_' ? '-' : '_';
  return name;
}

// A counted name from the front of a request: length byte, then the bytes.
bool CountedName(const std::vector<std::uint8_t>& body, std::string& name) {
  // An empty body has no length byte to read, so it is tested first. A length of 3 needs at least
  // 4 bytes; bytes after the name are ignored here.
  if (body.empty() || body.size() < 1u + body[0]) return false;
  name.assign(body.begin() + 1, body.begin() + 1 + body[0]);
  return true;
}

}  // namespace

// Runs one command that Admit has already accepted and acknowledged. The operations report through
// Flow: kStop ends the session, while kAbandon needs no action here because Serve simply waits for
// the next packet.
void ExchangeSession::Dispatch(const LinkPacket& command) {
  if (!command.code) {
    Say("command with an unreadable code ignored");
    return;
  }
  Flow flow = Flow::kGoOn;
  const int code = *command.code;
  // The connect command and the handshake reply are left out, since they have to work before
  // connected_ is set.
  const bool operation = code == kCmdItemHeader || code == kCmdReadItem || code == kCmdCreateFolder ||
                         code == kCmdList || code == kCmdStorageHeader || code == kCmdReadStorage ||
                         code == kCmdListStorage;
  if (operation && !connected_) {
    // Flags 1 fail a read, status 0xFF every other operation.
    Say("command " + std::to_string(code) + " refused: not connected");
    if (SendStatus(kFlagNotFound, 0xFF) == Flow::kStop) stopped_ = true;
    return;
  }
  switch (code) {
    case kCmdConnect:
      flow = SendDeviceInfo();
      break;
    case kCmdHandshakeReply:
      // Sends no status, so there is no flow to pass on; its result is connected_.
      TakeHandshakeReply(command);
      break;
    case kCmdList:
      flow = ListFolders(command);
      break;
    case kCmdListStorage:
      flow = ListStorage(command);
      break;
    case kCmdReadItem:
      flow = ReadItem(command);
      break;
    case kCmdReadStorage:
      flow = ReadStorageFile(command);
      break;
    case kCmdItemHeader:
      flow = WriteItem(command);
      break;
    case kCmdStorageHeader:
      flow = WriteStorageRecord(command);
      break;
    case kCmdCreateFolder:
      flow = CreateFolder(command);
      break;
    default:
      // Transfer and status commands that arrive outside an operation also end here: they were
      // acknowledged, but nothing follows.
      Say("command " + std::to_string(*command.code) + " ignored");
      break;
  }
  if (flow == Flow::kStop) stopped_ = true;
}

// Answers the PC's hello. The first busyLeft_ calls, a number set by Serve, get the busy byte and
// change neither counters nor connection.
void ExchangeSession::AnswerCall() {
  if (busyLeft_ > 0) {
    --busyLeft_;
    Say("call answered: busy (fault)");
    const std::vector<std::uint8_t> busy{kLinkBusy};
    Write(busy);
    return;
  }
  // A new connection: both sequence counters start again.
  tx_ = rx_ = 0;
  // A repeat of NAKs still due is tied to a sequence number of the old count, which would mean
  // another packet once counting restarts.
  naksLeft_ = 0;
  // The handshake has to be done again after every ready answer.
  connected_ = false;
  Say("call answered: ready");
  const std::vector<std::uint8_t> ready{kLinkReady};
  Write(ready);
}

// First half of the handshake: sends the device information and waits for its ACK. The connection
// is made later, when the PC's reply reaches TakeHandshakeReply.
ExchangeSession::Flow ExchangeSession::SendDeviceInfo() {
  const auto& info = shared_.device.linkInfo;
  const Flow flow = SendCommand(kCmdDeviceInfo, std::vector<std::uint8_t>(info.begin(), info.end()));
  if (flow == Flow::kGoOn) {
    // The version is read as eight characters at a fixed place in the information block, for the
    // log line.
    Say("device information sent: OS version \"" +
        std::string(info.begin() + kLinkOsVersionAt, info.begin() + kLinkOsVersionAt + 8) + "\"");
  }
  return flow;
}

void ExchangeSession::TakeHandshakeReply(const LinkPacket& command) {
  // Exactly two digits are accepted; a longer or shorter body counts as no answer and leaves
  // connected_ as it was.
  const auto answer = command.body.size() == 2 ? ParseLinkHex(command.body) : std::nullopt;
  if (!answer) {
    Say("handshake reply without two hexadecimal digits: not connected");
    return;
  }
  if (*answer != kHandshakeAnswer) {
    Say("handshake answer " + Hex(*answer, 2) + " where " + Hex(kHandshakeAnswer, 2) + " was due: not connected");
    return;
  }
  connected_ = true;
  Say("connected");
}

// Lists the folders when the name field is empty, else the items of the named folder. The size
// command goes first and the entries follow as one data transfer.
ExchangeSession::Flow ExchangeSession::ListFolders(const LinkPacket& command) {
  if (command.body.size() < kNameFieldBytes) {
    Say("list request too short");
    return SendStatus(0, kStatusBadName);
  }
  const std::string name = NameFromField(std::span<const std::uint8_t>(command.body).first(kNameFieldBytes));
  const CalcContents& contents = shared_.contents;
  std::vector<std::uint8_t> data;
  std::size_t entries = 0;
  if (name.empty()) {
    for (const CalcFolder& folder : contents.Folders()) {
      // A folder's entry carries its number of items where an item's entry carries its number of
      // bytes.
      const auto entry = EncodeListEntry(folder.name, static_cast<std::uint32_t>(folder.items.size()), kTypeFolder,
                                         folder.locked ? 'L' : 'U');
      data.insert(data.end(), entry.begin(), entry.end());
      ++entries;
    }
  } else {
    const CalcFolder* folder = contents.FindFolder(name);
    if (!folder) {
      Say("list of folder " + name + ": no such folder");
      return SendStatus(0, kStatusNoFolder);
    }
    for (const CalcItem& item : folder->items) {
      const auto entry = EncodeListEntry(item.name, static_cast<std::uint32_t>(item.data.size()), item.type,
                                         item.locked ? 'L' : 'U');
      data.insert(data.end(), entry.begin(), entry.end());
      ++entries;
    }
  }
  // An empty list is sent the same way: size 0, then a transfer that has a start and an end but no
  // blocks.
  Flow flow = SendCommand(kCmdListSize, Be32Bytes(data.size()));
  if (flow == Flow::kGoOn) flow = SendData(data);
  if (flow == Flow::kGoOn) {
    Say((name.empty() ? std::string("folder list") : "item list of " + name) + " sent (" + std::to_string(entries) +
        " entries)");
  }
  return flow;
}

// The storage counterpart of ListFolders, with a counted name in place of a fixed field; a name of
// length 0 asks for the containers.
ExchangeSession::Flow ExchangeSession::ListStorage(const LinkPacket& command) {
  std::string name;
  if (!CountedName(command.body, name)) {
    Say("storage list request does not hold its name");
    return SendStatus(0, kStatusBadName);
  }
  const CalcContents& contents = shared_.contents;
  std::vector<std::uint8_t> data;
  std::size_t entries = 0;
  if (name.empty()) {
    for (const CalcContainer& container : contents.Containers()) {
      const auto entry = EncodeStorageListEntry(container.name, 0, kKindContainer);
      data.insert(data.end(), entry.begin(), entry.end());
      ++entries;
    }
  } else {
    const CalcContainer* container = contents.FindContainer(name);
    if (!container) {
      Say("file list of container " + name + ": no such container");
      return SendStatus(0, kStatusNoFolder);
    }
    for (const CalcFile& file : container->files) {
      // Files are listed under their full path, container "\" member, the form that
      // ReadStorageFile splits again.
      const auto entry = EncodeStorageListEntry(container->name + "\\" + file.name,
                                                static_cast<std::uint32_t>(file.data.size()), kKindFile);
      data.insert(data.end(), entry.begin(), entry.end());
      ++entries;
    }
  }
  Flow flow = SendCommand(kCmdStorageListSize, Be32Bytes(data.size()));
  if (flow == Flow::kGoOn) flow = SendData(data);
  if (flow == Flow::kGoOn) {
    Say((name.empty() ? std::string("container list") : "file list of " + name) + " sent (" +
        std::to_string(entries) + " entries)");
  }
  return flow;
}

// Sends one item in three steps: a good status, the item header, then the data. After the status
// and after the header the PC must answer with a status of its own, and anything but a go-on ends
// the read.
ExchangeSession::Flow ExchangeSession::ReadItem(const LinkPacket& command) {
  if (command.body.size() < 2 * kNameFieldBytes) {
    Say("read request too short");
    return SendStatus(kFlagNotFound, 0);
  }
  const std::span<const std::uint8_t> body(command.body);
  const std::string folder = NameFromField(body.subspan(0, kNameFieldBytes));
  const std::string name = NameFromField(body.subspan(kNameFieldBytes, kNameFieldBytes));
  const std::string path = folder + "\\" + name;
  // The pointer is used across several waits for the PC. Serve holds shared_.mutex all that time,
  // so no other session's Serve can change the contents meanwhile.
  const CalcItem* item = shared_.contents.FindItem(folder, name);
  if (!item) {
    Say("read of item " + path + ": no such item");
    return SendStatus(kFlagNotFound, 0);
  }
  Flow flow = SendStatus(0, 0);
  if (flow == Flow::kGoOn) flow = ExpectGoOn("the read of " + path);
  if (flow != Flow::kGoOn) return flow;
  ItemHeader header{folder, name, static_cast<std::uint32_t>(item->data.size()), item->type,
                    static_cast<std::uint8_t>(item->locked ? 'L' : 'U')};
  // Hits counts matching packets and fires once, so it stands last and runs only when this fault
  // is switched on.
  if (FaultsOn() && faults_.headerMismatch && mismatchTarget_.Hits(command)) {
    // Only the name in the header changes; the data sent below is still that of the item asked
    // for.
    header.item = OtherName(name);
    Say("header of " + path + " names " + folder + "\\" + header.item + " (fault)");
  }
  flow = SendCommand(kCmdItemHeader, EncodeItemHeader(header));
  if (flow == Flow::kGoOn) flow = ExpectGoOn("the header of " + path);
  if (flow == Flow::kGoOn) flow = SendData(item->data);
  if (flow == Flow::kGoOn) Say("item " + path + " sent (" + std::to_string(item->data.size()) + " bytes)");
  return flow;
}

// Follows the same steps as ReadItem, with a storage header and a path that must split into
// container and member.
ExchangeSession::Flow ExchangeSession::ReadStorageFile(const LinkPacket& command) {
  std::string path, container, member;
  if (!CountedName(command.body, path) || !SplitStoragePath(path, container, member)) {
    Say("storage read request does not name a file");
    return SendStatus(kFlagNotFound, 0);
  }
  const CalcFile* file = shared_.contents.FindFile(container, member);
  if (!file) {
    Say("read of file " + path + ": no such file");
    return SendStatus(kFlagNotFound, 0);
  }
  Flow flow = SendStatus(0, 0);
  if (flow == Flow::kGoOn) flow = ExpectGoOn("the read of " + path);
  if (flow != Flow::kGoOn) return flow;
  StorageHeader header{static_cast<std::uint32_t>(file->data.size()), kKindFile, path};
  if (FaultsOn() && faults_.headerMismatch && mismatchTarget_.Hits(command)) {
    header.name = OtherName(path);
    Say("header of " + path + " names " + header.name + " (fault)");
  }
  flow = SendCommand(kCmdStorageHeader, EncodeStorageHeader(header));
  if (flow == Flow::kGoOn) flow = ExpectGoOn("the header of " + path);
  if (flow == Flow::kGoOn) flow = SendData(file->data);
  if (flow == Flow::kGoOn) Say("file " + path + " sent (" + std::to_string(file->data.size()) + " bytes)");
  return flow;
}

// Replaces the answer to a write when the status fault is due. On true the callers skip their own
// checks, so flags and status reach the PC as set here; on false both are left untouched.
bool ExchangeSession::StatusFault(const LinkPacket& command, std::uint8_t& flags, std::uint8_t& status) {
  if (!FaultsOn() || !faults_.status || !statusTarget_.Hits(command)) return false;
  // The high byte holds the flags and the low byte the status: 0x0205 gives flags 0x02 and status
  // 0x05.
  flags = static_cast<std::uint8_t>(*faults_.status >> 8);
  status = static_cast<std::uint8_t>(*faults_.status);
  Say("answered with flags " + Hex(flags, 2) + " and status " + Hex(status, 2) + " (fault)");
  return true;
}

// Takes one item from the PC: the header is judged and answered first, then the data is received,
// and the contents change after the announced number of bytes has arrived.
ExchangeSession::Flow ExchangeSession::WriteItem(const LinkPacket& command) {
  const auto header = ParseItemHeader(command.body);
  if (!header) {
    Say("item header too short");
    return SendStatus(0, kStatusBadName);
  }
  const std::string path = header->folder + "\\" + header->item;
  std::uint8_t flags = 0;
  std::uint8_t status = 0;
  if (!StatusFault(command, flags, status)) {
    const CalcItem* existing = shared_.contents.FindItem(header->folder, header->item);
    // An existing item gives flags 1, a locked one 1 | 2 = 3. The flags only inform the PC;
    // whether the write goes ahead depends on the status.
    if (existing) flags = static_cast<std::uint8_t>(kFlagExists | (existing->locked ? kFlagLocked : 0));
    // Asked before any data is sent, so a refusal costs the PC no transfer.
    status = shared_.contents.CanPutItem(header->folder, header->item, header->size);
  }
  Flow flow = SendStatus(flags, status);
  if (flow != Flow::kGoOn) return flow;
  if (status != kStatusDone) {
    Say("item " + path + " refused with status " + Hex(status, 2));
    return Flow::kGoOn;
  }
  std::vector<std::uint8_t> data;
  bool overflowed = false;
  flow = ReceiveData(data, header->size, overflowed);
  if (flow == Flow::kAbandon) Say("item " + path + " not written");
  if (flow != Flow::kGoOn) return flow;
  // Too few bytes are caught by the size and too many by overflowed, because ReceiveData does not
  // store a block that goes beyond the announced size.
  if (overflowed || data.size() != header->size) {
    Say("item " + path + " dropped: " + (overflowed ? "more" : std::to_string(data.size())) + " bytes arrived where " +
        std::to_string(header->size) + " were announced");
  } else {
    // The status is checked again here, since an injected status may have taken the place of
    // CanPutItem above.
    status = shared_.contents.PutItem(header->folder,
                                      CalcItem{header->item, header->type, header->lockMark == 'L', std::move(data)});
    if (status == kStatusDone) {
      memoryChanged_ = true;
      // Done ahead of the closing ACK, so the PC learns of the end after the write to disk was
      // tried.
      SaveContents();
      Say("item " + path + " received (" + std::to_string(header->size) + " bytes, type " +
          std::to_string(header->type) + ")");
    } else {
      Say("item " + path + " not kept: status " + Hex(status, 2));
    }
  }
  // ReceiveData leaves the end command of the transfer unacknowledged; this is its ACK, and it
  // goes out for a dropped item too.
  SendAnswer(kLinkAck);
  // SendAnswer returns nothing; a lost cable shows in stopped_.
  return stopped_ ? Flow::kStop : Flow::kGoOn;
}

// Handles both kinds of storage record. A container is created and answered at once; a file goes
// through the same steps as in WriteItem, except that an empty one has no transfer.
ExchangeSession::Flow ExchangeSession::WriteStorageRecord(const LinkPacket& command) {
  std::size_t used = 0;
  const auto header = ParseStorageHeader(command.body, used);
  // The header and its name must fill the packet exactly; bytes left over are refused like missing
  // ones.
  if (!header || used != command.body.size()) {
    Say("storage header does not fit its packet");
    return SendStatus(0, kStatusBadName);
  }
  CalcContents& contents = shared_.contents;
  std::uint8_t flags = 0;
  std::uint8_t status = 0;
  if (header->kind == kKindContainer) {
    if (!StatusFault(command, flags, status)) {
      // Looked up before AddContainer, which also accepts an existing container; without it a
      // repeat would be logged as created and saved again.
      const bool existed = contents.FindContainer(header->name) != nullptr;
      status = contents.AddContainer(header->name);
      if (status == kStatusDone && !existed) {
        storageChanged_ = true;
        SaveContents();
        Say("container " + header->name + " created");
      }
    }
    if (status != kStatusDone) Say("container " + header->name + " refused with status " + Hex(status, 2));
    return SendStatus(flags, status);
  }
  std::string container, member;
  if (header->kind != kKindFile || !SplitStoragePath(header->name, container, member)) {
    Say("storage record \"" + header->name + "\" is neither a container nor a file in one");
    return SendStatus(0, kStatusBadName);
  }
  if (!StatusFault(command, flags, status)) {
    // Files have no lock, so this is the one flag they can set.
    if (contents.FindFile(container, member)) flags = kFlagExists;
    status = contents.CanPutFile(container, member, header->size);
  }
  if (status == kStatusDone && header->size == 0) {
    // No data transfer follows an empty file: keep it now, or, over an
    // existing file, once the PC has not passed it over.
    if (flags == 0) {
      // With flags 0 the PC is not told of an existing file, so there is no decision to wait for.
      contents.PutFile(container, CalcFile{member, {}});
      storageChanged_ = true;
      SaveContents();
      Say("file " + header->name + " received (0 bytes)");
    } else {
      // Serve settles this on the next packet: control 0 drops the file, anything else keeps it.
      // The end of the session keeps it as well.
      pendingEmptyFile_ = std::make_pair(container, member);
    }
  }
  Flow flow = SendStatus(flags, status);
  if (flow != Flow::kGoOn) return flow;
  if (status != kStatusDone) {
    Say("file " + header->name + " refused with status " + Hex(status, 2));
    return Flow::kGoOn;
  }
  // Waiting for a transfer here would take the PC's next command for its start.
  if (header->size == 0) return Flow::kGoOn;
  std::vector<std::uint8_t> data;
  bool overflowed = false;
  flow = ReceiveData(data, header->size, overflowed);
  if (flow == Flow::kAbandon) Say("file " + header->name + " not written");
  if (flow != Flow::kGoOn) return flow;
  if (overflowed || data.size() != header->size) {
    Say("file " + header->name + " dropped: " + (overflowed ? "more" : std::to_string(data.size())) +
        " bytes arrived where " + std::to_string(header->size) + " were announced");
  } else if (contents.PutFile(container, CalcFile{member, std::move(data)}) == kStatusDone) {
    storageChanged_ = true;
    SaveContents();
    Say("file " + header->name + " received (" + std::to_string(header->size) + " bytes)");
  }
  // The held-back ACK for the end of the transfer, as in WriteItem.
  SendAnswer(kLinkAck);
  return stopped_ ? Flow::kStop : Flow::kGoOn;
}

// Creates a folder from a fixed name field. There is no data, so the status is the whole answer,
// and the change is saved before it is sent.
ExchangeSession::Flow ExchangeSession::CreateFolder(const LinkPacket& command) {
  if (command.body.size() < kNameFieldBytes) {
    Say("create-folder request too short");
    return SendStatus(0, kStatusBadName);
  }
  const std::string name = NameFromField(std::span<const std::uint8_t>(command.body).first(kNameFieldBytes));
  std::uint8_t flags = 0;
  std::uint8_t status = 0;
  if (!StatusFault(command, flags, status)) {
    // Keeps a repeated request for an existing folder from marking the memory as changed.
    const bool existed = shared_.contents.FindFolder(name) != nullptr;
    status = shared_.contents.AddFolder(name);
    if (status == kStatusDone && !existed) {
      memoryChanged_ = true;
      SaveContents();
      Say("folder " + name + " created");
    }
  }
  if (status != kStatusDone) Say("folder " + name + " refused with status " + Hex(status, 2));
  return SendStatus(flags, status);
}

// Writes the empty file that WriteStorageRecord set aside. Without one it does nothing, so it can
// be called at any point where the PC's time to pass the file over has ended.
void ExchangeSession::CommitPendingEmptyFile() {
  if (!pendingEmptyFile_) return;
  // Copies both names, because the reset below destroys the pair they come from.
  const auto [container, member] = *pendingEmptyFile_;
  pendingEmptyFile_.reset();
  if (shared_.contents.PutFile(container, CalcFile{member, {}}) == kStatusDone) {
    storageChanged_ = true;
    SaveContents();
    Say("file " + container + "\\" + member + " received (0 bytes)");
  }
}

}  // namespace calcsim
