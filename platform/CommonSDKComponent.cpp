#include "platform/CommonSDKComponent.h"

#include "core/Vessa_Debug.h"
#include "engine/AndroidSide.h"
#include "engine/Host.h"
#include "engine/LogLine.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "platform/CommonSDKHelper.h"

void CommonSDKComponent::Init() {
  if (!m_PlatformObject) {
    engine::World& w = world();
    engine::Object* receiver = w.CreateObject(std::string(engine::AndroidSide::kReceiverName));
    receiver->hidden = true;
    receiver->dontSave = true;
    w.MarkPersistent(receiver);
    m_CommonSDKHelper = receiver->AddComponent<CommonSDKHelper>();
    m_PlatformObject = receiver;
  }
  m_GameHelperJavaClass = engine::host().android();
  Vessa::Vessa_Debug::Log("Platform Init com.pyrrel.minigame.MessageMaster");
}

engine::AndroidSide* CommonSDKComponent::Activity() const {
  // The Host owns the side and may replace it (the desktop player, tests); a side taken before
  // the swap is gone, so it reads as absent until the next Init.
  if (!m_GameHelperJavaClass || m_GameHelperJavaClass != engine::host().android()) return nullptr;
  return m_GameHelperJavaClass;
}

void CommonSDKComponent::SendGameMessageToPlatform(int iMsgId, const std::optional<std::string>& strJson) {
  engine::AndroidSide* activity = Activity();
  if (!activity) return;
  engine::LogLine line;
  Vessa::Vessa_Debug::Log((line << "SendGameMessageToPlatform iMsgId:" << iMsgId).text());
  engine::Trace::AndroidOut(iMsgId, strJson);
  activity->SendGameMessageToPlatform(iMsgId, strJson);
}

std::string CommonSDKComponent::GetPlatformInfo() {
  if (engine::AndroidSide* activity = Activity()) return activity->getInfo();
  Vessa::Vessa_Debug::Log("不存在安卓对象");
  return "";
}
