package com.pyrrel.minigame;

/**
 * The hosting activity as the game's native side sees it. On a phone the app's activity carries
 * exactly these members (there it extends the platform's Activity); on the desktop a stand-in
 * extends this class. The native side looks the class up by this name through the activity's
 * class loader and binds the reply entry with RegisterNatives.
 */
public abstract class MessageMaster {
    /**
     * One outbound message. Called on the game's main thread, which waits for the return: hand
     * slow work to another thread. payload is null when the game sends none.
     */
    public abstract void SendGameMessageToPlatform(int id, String payload);

    /** The platform info, a JSON object as text, answered at once. */
    public abstract String getInfo();

    /**
     * Hands one JSON reply to the game's receiver "PlatformReceiverObject". Safe from any thread;
     * the game takes the replies over on its next frame, in the order they came in.
     */
    public static native void OnMessageFromPlatform2Game(String json);
}
