package com.pyrrel.minigame.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** Makes objects whose class loader does not see the game's Java side (the contract's failure cases). */
public final class Loaders {
    private static final String CONTRACT = "com.pyrrel.minigame.MessageMaster";

    private Loaders() {}

    /**
     * An instance of className from jar alone, on top of the platform's classes. Without
     * contractVisible, the loader also denies knowing the contract class.
     */
    public static Object isolated(String jar, String className, boolean contractVisible) throws Exception {
        URL[] urls = {new File(jar).toURI().toURL()};
        URLClassLoader loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader()) {
            @Override
            protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
                if (!contractVisible && name.equals(CONTRACT)) throw new ClassNotFoundException(name);
                return super.loadClass(name, resolve);
            }
        };
        return loader.loadClass(className).getDeclaredConstructor().newInstance();
    }
}
