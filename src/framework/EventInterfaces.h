#pragma once
// The lifecycle interfaces the dispatcher fans out to. Controllers implement the ones they need;
// every interface extends IEventBehaviour (virtually, so a controller answers IsActive() once).

#include <string>

#include "framework/EventParam.h"

namespace ZEQ {

class IEventBehaviour {
public:
    virtual ~IEventBehaviour() = default;
    // Controllers answer their object's own active flag, not its effective activity.
    virtual bool IsActive() const = 0;
};

class IEventAwake : public virtual IEventBehaviour {
public:
    virtual void BehaviourAwake() = 0;
};

class IEventStart : public virtual IEventBehaviour {
public:
    virtual void BehaviourStart() = 0;
};

class IEventUpdate : public virtual IEventBehaviour {
public:
    virtual void BehaviourUpdate(float deltaTime) = 0;
};

class IEventFixedUpdate : public virtual IEventBehaviour {
public:
    virtual void BehaviourFixedUpdate(float deltaTime) = 0;
};

class IEventPauseApp : public virtual IEventBehaviour {
public:
    virtual void BehaviourPauseApp(bool isPause) = 0;
};

class IEventQuitApp : public virtual IEventBehaviour {
public:
    virtual void BehaviourQuitApp() = 0;
};

class IEventListener : public virtual IEventBehaviour {
public:
    virtual void OnEventRaise(const std::string& gameEvent, EventParam param) = 0;
};

class IController {
public:
    virtual ~IController() = default;
    virtual void LocateController() = 0;  // register this controller (and whatever it offers)
};

class IGroup {
public:
    virtual ~IGroup() = default;
    virtual void LocateGroup() = 0;  // register this group of screen objects
};

}  // namespace ZEQ
